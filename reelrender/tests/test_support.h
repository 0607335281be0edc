#pragma once

// Fixtures for the reelrender tests: scratch folders, whole files, small
// POV-Ray scenes, stand-in programs written as shell scripts, and runs of
// the real program as a subprocess.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Skips a test that renders (GTEST_SKIP) when POV-Ray or GNU parallel is not
// installed, saying which.
#define SKIP_WITHOUT_PEERS()                                                                   \
  do {                                                                                         \
    if (!test::OnPath("povray")) GTEST_SKIP() << "POV-Ray (povray) is not installed";          \
    if (!test::OnPath("parallel")) GTEST_SKIP() << "GNU parallel (parallel) is not installed"; \
  } while (false)

namespace reelrender::test {

// A scratch folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
// Writes an executable shell script.
void WriteScript(const std::string& path, const std::string& text);
bool exists(const std::string& path);
// The regular files below `folder`, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& folder);

// A small scene: a sphere at x = `position` over a plane, lit. With
// `include`, the sphere's pigment comes from that include file, which
// declares Ball_Pigment.
std::string SceneText(double position, const std::string& include = {});

// Writes at `path` a stand-in povray for the tests in `folder`: it adds a
// line to FOLDER/starts for every start (the folder it ran in) and then is
// `povray`; a scene whose name has "hold" in it writes a partial temporary
// image and POV-Ray's render state beside it, as POV-Ray keeps one while it
// renders, touches FOLDER/held and waits for the file FOLDER/go instead (a
// clock animation's frame numbers named as POV-Ray names them). A held frame
// that outlives its test (a job parallel's ssh stand-in could not end) gives
// up once FOLDER/shot is gone, or after two minutes.
void WriteHoldingPovray(const std::string& path, const std::string& folder, const std::string& povray);

// Writes at `path` a stand-in ssh for GNU parallel (PARALLEL_SSH): "ssh
// [OPTIONS] HOST COMMAND..." runs COMMAND in HOSTS/HOST, which is HOME
// there, so files really are sent and brought back without a network; the
// host "down" cannot be reached.
void WriteSshStandIn(const std::string& path, const std::string& hosts);

// Where a program is found on PATH: the first folder of PATH that holds it
// as an executable file; empty when none does.
std::string FindOnPath(const std::string& program);
// Whether a program is found on PATH.
bool OnPath(const std::string& program);

struct Output {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// A run of the built reelrender with `args`, in `folder`, with
// `environment` entries (NAME=VALUE) added to this process's environment.
// `pathFirst`, when given, is put in front of PATH.
struct Invocation {
  std::vector<std::string> args;
  std::string folder;
  std::vector<std::string> environment;
  std::string pathFirst;
};

// Starts the run; standard output and error go to files in `folder`.
// Answers its process id for finish().
pid_t start(const Invocation& invocation);
Output finish(pid_t child, const Invocation& invocation);
Output run(const Invocation& invocation);

// `text` in single quotes for sh.
std::string quoted(const std::string& text);

// Runs a shell command line (the test's own text) and answers its status.
int shell(const std::string& command);

// PNG files as POV-Ray writes them: signature, IHDR (8-bit RGB), one IDAT,
// IEND, every checksum right. PngChunk is one chunk (length, type, data,
// CRC-32); PngPixelData is the zlib stream of `rows` rows of `width` pixels
// (filter byte 0, then the pixels); PngFile holds `data` in its IDAT, by
// default the whole image's pixel data.
std::string PngChunk(const std::string& type, const std::string& data);
std::string PngPixelData(std::uint32_t width, std::uint32_t rows);
std::string PngFile(std::uint32_t width, std::uint32_t height, const std::string& data);
std::string PngFile(std::uint32_t width, std::uint32_t height);

// The pixels of an image as ffmpeg decodes them into `pixelFormat` (rgb24,
// or rgb48be for 16 bits a sample), top row first.
std::string DecodedPixels(const std::string& image, const std::string& pixelFormat = "rgb24");

}  // namespace reelrender::test
