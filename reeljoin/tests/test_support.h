#pragma once

// Fixtures for the reeljoin tests: test pictures and the TGA files that
// carry them, the movie a series must become (built here from the file
// layout, independently of the writer), runs of the program in-process and
// as a subprocess, and a scratch folder.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace reeljoin::test {

using Bytes = std::vector<std::uint8_t>;

// A scratch folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  // In the system's temporary folder, or in `parent` when given.
  explicit TempDir(const std::string& parent = {});
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // The names of the files in the folder, sorted.
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
std::string AsText(const Bytes& bytes);
// Binds a Unix socket at `path` and closes it, leaving the socket file.
void MakeSocket(const std::string& path);

// A picture as the eye sees it: rows from the top, pixels from the left,
// three bytes a pixel in blue, green, red order. The left half of each row is
// one colour (runs for the run-length coder), the right half all different.
struct Picture {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  Bytes bgr;
};
Picture MakePicture(std::uint16_t width, std::uint16_t height, int seed);

// The frame a movie must carry for the picture: bottom row first, each row
// padded with zeros to a multiple of four bytes.
Bytes BottomUp(const Picture& picture);
// What a decoder turning the movie into rgb24 must give: top row first, RGB.
Bytes RgbTopDown(const Picture& picture);

enum class Origin { BottomLeft, BottomRight, TopLeft, TopRight };

struct TgaOptions {
  std::uint8_t imageType = 2;  // 2 raw, 10 run-length encoded
  Origin origin = Origin::BottomLeft;
  std::uint8_t depth = 24;
  std::string imageId;
  std::uint16_t colourMapEntries = 0;  // 24-bit entries ahead of the pixels

  TgaOptions WithType(std::uint8_t type) const { return changed(&TgaOptions::imageType, type); }
  TgaOptions WithOrigin(Origin corner) const { return changed(&TgaOptions::origin, corner); }
  TgaOptions WithDepth(std::uint8_t bits) const { return changed(&TgaOptions::depth, bits); }
  TgaOptions WithId(std::string id) const { return changed(&TgaOptions::imageId, std::move(id)); }
  TgaOptions WithColourMap(std::uint16_t entries) const { return changed(&TgaOptions::colourMapEntries, entries); }

 private:
  template <typename Field, typename Value>
  TgaOptions changed(Field TgaOptions::*field, Value value) const {
    TgaOptions options = *this;
    options.*field = std::move(value);
    return options;
  }
};

// A TGA file of the picture, ending in a TGA 2.0 footer as renderers write it.
// At depth 32 each pixel carries an alpha byte as well, as POV-Ray's +UA
// writes it; any other depth stores three bytes a pixel all the same.
Bytes MakeTga(const Picture& picture, const TgaOptions& options = {});

enum class PngColour { Grey, GreyAlpha, Rgb, Rgba, Palette };

struct PngOptions {
  PngColour colour = PngColour::Rgb;
  int depth = 8;  // 8 or 16; 8 for a palette
  bool interlaced = false;
  std::size_t textBytes = 0;  // a zTXt chunk of this many bytes of text, when not 0
};

// A PNG file of the picture, made by libspng's encoder. Grey images store
// each pixel's green byte, which GreyOf gives as the picture a decoder must
// see; alpha varies from pixel to pixel; 16-bit samples are the 8-bit value
// times 256 plus 0xC0, so only a decoder that takes the high byte sees the
// picture; a palette holds the picture's colours in order of first use
// (at most 256 of them).
Bytes MakePng(const Picture& picture, const PngOptions& options = {});

// The picture with every pixel's blue and red set to its green.
Picture GreyOf(const Picture& picture);

// Run-length packets of `pixel_size`-byte pixels: runs of two or more as run
// packets, the rest as raw packets, at most 128 pixels a packet, across rows.
Bytes RleEncode(const Bytes& pixels, std::size_t pixel_size = 3);

// The numbers a movie's headers carry for its frame rate; by default those of
// 29.97 frames a second.
struct Timing {
  std::uint32_t rate = 2997;
  std::uint32_t scale = 100;
  std::uint32_t microsecondsPerFrame = 33367;
  // None: the frame size times 29.97, truncated.
  std::optional<std::uint32_t> maxBytesPerSecond;
};

// The complete movie of `frames` (each as BottomUp gives it) as the AVI file
// layout gives it.
Bytes ExpectedMovie(std::uint32_t width, std::uint32_t height, const std::vector<Bytes>& frames,
                    const Timing& timing = {});

std::uint32_t U32At(const Bytes& bytes, std::size_t at);
// The big-endian 32-bit number at `at`, as PNG stores its numbers.
std::uint32_t U32BeAt(const Bytes& bytes, std::size_t at);
std::string FourccAt(const Bytes& bytes, std::size_t at);

struct RunResult {
  int status = 0;  // the exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// reeljoin::run in this process, its console captured.
RunResult RunInProcess(const std::vector<std::string>& args);

struct ProcessOptions {
  std::string workdir;                  // empty: this process's
  std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE, with SIGXFSZ ignored
  bool asRunner = false;                // run as FindRunnerUser() (nobody when root), from a copy it can reach
  std::optional<mode_t> umask;
  std::vector<int> ignoredSignals;  // set to SIG_IGN, as nohup does
};

// Runs argv[0] (searched on PATH) with the arguments that follow.
RunResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// A child process whose standard output is a pipe of the smallest size (one
// page), so that a child writing much output waits for the reader.
struct StartedProcess {
  pid_t pid = -1;
  int out = -1;  // the pipe's reading end
};
StartedProcess StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
// Waits for the child; answers its raw wait status and closes its pipe.
int WaitProcess(StartedProcess& process);

// The user the permission tests run the program as: nobody:nogroup when
// this process is root (root may write anything), otherwise this process's
// own user. `otherUserExists` tells whether files can be given to a user
// that is not the runner (only root can).
struct RunnerUser {
  uid_t uid;
  gid_t gid;
  bool otherUserExists;
};
RunnerUser FindRunnerUser();

// Whether the program can be found on PATH.
bool OnPath(const std::string& program);

// Names parameterised tests after the `name` field of their case.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace reeljoin::test
