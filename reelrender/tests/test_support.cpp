#include "test_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef REELRENDER_PROGRAM
#error "REELRENDER_PROGRAM must name the built program"
#endif

// POSIX leaves it to the program to declare this variable; start() copies the inherited
// environment from it.
extern char** environ;

namespace reelrender::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "reelrender-test.XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer, and pattern
  // then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of a destructor.
  std::error_code error;
  fs::remove_all(path_, error);
}

std::string ReadText(const std::string& path) {
  // Binary mode keeps every byte, which the image and pixel data read through here need. An empty
  // file gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing flushes the buffer, so the check below also catches a write that fails only then, as
  // on a full disk.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteScript(const std::string& path, const std::string& text) {
  WriteText(path, text);
  // Adds read, write and execute for the owner and keeps the other permission bits as they were.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

bool exists(const std::string& path) { return fs::exists(path); }

// Only the first argument is matched against "hold"; any other call goes straight to the real
// povray. For +O"ball.png" +SF7 +KFF100 the quotes are stripped and the frame padded to the three
// digits of 100, giving ball007.png and ball007.pov-state. The wait is 2400 rounds of 0.05 s, 120
// s of sleep. Once "go" appears, the script still becomes the real povray with its arguments
// untouched.
void WriteHoldingPovray(const std::string& path, const std::string& folder, const std::string& povray) {
  WriteScript(path,
              "#!/bin/sh\n"
              "echo \"$PWD\" >> " +
                  quoted(folder + "/starts") +
                  "\n"
                  "case \"$1\" in *hold*)\n"
                  "  for a in \"$@\"; do case $a in +O*) out=${a#+O\\\"}; out=${out%\\\"};;\n"
                  "    +SF*) frame=${a#+SF};; +KFF*) final=${a#+KFF};; esac; done\n"
                  "  [ -n \"$frame\" ] && out=${out%.*}$(printf \"%0${#final}d\" \"$frame\").${out##*.}\n"
                  "  printf 'half an image' > \"$out\"\n"
                  "  printf 'state' > \"${out%.*}.pov-state\"\n"
                  "  touch " +
                  quoted(folder + "/held") +
                  "\n"
                  "  waited=0\n"
                  "  while [ ! -e " +
                  quoted(folder + "/go") +
                  " ]; do\n"
                  "    [ -d " +
                  quoted(folder + "/shot") +
                  " ] && [ $waited -lt 2400 ] || exit 1\n"
                  "    waited=$((waited + 1)); sleep 0.05\n"
                  "  done;;\n"
                  "esac\n"
                  "exec " +
                  quoted(povray) + " \"$@\"\n");
}

// The loop drops options, two words for those that take a value, and stops at the host: "-p 22 -T
// alpha -- ls" leaves host alpha and command ls. The remaining words are joined and parsed again
// by sh -c, as a real ssh login's shell would. Status 255 is the one ssh uses for its own errors.
void WriteSshStandIn(const std::string& path, const std::string& hosts) {
  WriteScript(path,
              "#!/bin/sh\n"
              "while [ $# -gt 0 ]; do case $1 in -l|-p|-o|-i|-F) shift 2;; -*) shift;; *) break;; esac; done\n"
              "host=$1; shift; [ \"$1\" = -- ] && shift\n"
              "[ \"$host\" = down ] && { echo 'ssh: connect to host down: Connection refused' >&2; exit 255; }\n"
              "mkdir -p " +
                  quoted(hosts) + "/\"$host\" && cd " + quoted(hosts) +
                  "/\"$host\" || exit 255\n"
                  "HOME=$PWD exec sh -c \"$*\"\n");
}

std::vector<std::string> FilesBelow(const std::string& folder) {
  // Tests poll folders that GNU parallel and rsync are filling and emptying
  // at the same time: an entry may vanish between being listed and being
  // looked at, so nothing here may throw for that, and names are made
  // relative by their text alone (fs::relative would resolve them on disk).
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened sets error, so the loop never runs and the list is empty. An
  // error while advancing ends the walk with the names found so far.
  fs::recursive_directory_iterator entry(folder, error);
  for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    // Kept apart from error, so that one vanished entry is skipped without ending the walk.
    std::error_code kindError;
    if (entry->is_regular_file(kindError)) {
      names.push_back(entry->path().lexically_relative(folder).string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The sphere's centre height and radius are both 0.6, so it rests on the plane y = 0. With an
// include, its pigment is named but not defined here, so the scene depends on that file being
// found.
std::string SceneText(double position, const std::string& include) {
  std::ostringstream scene;
  scene << "#version 3.7;\n";
  if (!include.empty()) scene << "#include \"" << include << "\"\n";
  scene << "global_settings { assumed_gamma 1.0 }\n"
           "camera { location <0, 1, -4> look_at <0, 0.5, 0> }\n"
           "light_source { <-3, 6, -4> color rgb 1 }\n"
           "plane { y, 0 pigment { checker color rgb 0.9 color rgb <0.2, 0.3, 0.5> } }\n"
           "sphere { <"
        << position << ", 0.6, 0>, 0.6 pigment { " << (include.empty() ? "color rgb <0.95, 0.35, 0.1>" : "Ball_Pigment")
        << " } }\n";
  return scene.str();
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  // When no ':' is left, end becomes the full size and start then passes it, ending the loop. For
  // "/a:/b" the parts are 0 to 2 and 3 to 5, then start is 6.
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    // The execute check alone would accept a folder of that name, since folders carry the same
    // permission bit.
    if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

bool OnPath(const std::string& program) { return !FindOnPath(program).empty(); }

// Argument and environment lists are complete before any pointer into them is taken, as growing a
// vector could move its strings. All of it is built before the fork, leaving the child only system
// calls to make.
pid_t start(const Invocation& invocation) {
  std::vector<std::string> argv = {REELRENDER_PROGRAM};
  argv.insert(argv.end(), invocation.args.begin(), invocation.args.end());
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  for (const std::string& entry : invocation.environment) environment.push_back(entry);
  if (!invocation.pathFirst.empty()) {
    const char* path = std::getenv("PATH");
    // Added last, so it also beats a PATH given in invocation.environment; what follows pathFirst
    // is this process's own PATH.
    environment.push_back("PATH=" + invocation.pathFirst + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
  }
  std::vector<char*> argvC;
  for (std::string& argument : argv) argvC.push_back(argument.data());
  argvC.push_back(nullptr);
  // A later entry of a name wins, as the added ones must.
  std::vector<char*> environmentC;
  for (std::size_t i = 0; i < environment.size(); ++i) {
    // The name keeps its '=', so "PATH=" does not match "PATHEXT=". Of HOME=/a followed by HOME=/b
    // only the second is passed on.
    const std::string name = environment[i].substr(0, environment[i].find('=') + 1);
    bool overridden = false;
    for (std::size_t j = i + 1; j < environment.size(); ++j)
      overridden = overridden || environment[j].rfind(name, 0) == 0;
    if (!overridden) environmentC.push_back(environment[i].data());
  }
  environmentC.push_back(nullptr);
  const std::string out = invocation.folder + "/.reelrender-test-out";
  const std::string err = invocation.folder + "/.reelrender-test-err";
  const pid_t child = ::fork();
  if (child == 0) {
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nullFd = ::open("/dev/null", O_RDONLY);
    // The files are opened before chdir, so a relative folder means the same place here as in
    // finish(). Status 126 tells a failed setup from 127, a program that could not be executed.
    if (outFd < 0 || errFd < 0 || nullFd < 0 || ::chdir(invocation.folder.c_str()) != 0) ::_exit(126);
    ::dup2(nullFd, STDIN_FILENO);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    ::execve(argvC[0], argvC.data(), environmentC.data());
    ::_exit(127);
  }
  if (child < 0) throw std::runtime_error("fork failed");
  return child;
}

Output finish(pid_t child, const Invocation& invocation) {
  int status = 0;
  // A signal handled by the test process can interrupt the wait; only that case is retried.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  Output output;
  // A child killed by SIGKILL (9) gives 137, the number a shell would report.
  output.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const std::string out = invocation.folder + "/.reelrender-test-out";
  const std::string err = invocation.folder + "/.reelrender-test-err";
  output.out = ReadText(out);
  output.err = ReadText(err);
  // Removed so that a later listing of the folder shows only what the program itself left.
  fs::remove(out);
  fs::remove(err);
  return output;
}

// Blocks until the program ends; a test that must act during the run calls start() and finish()
// itself.
Output run(const Invocation& invocation) { return finish(start(invocation), invocation); }

int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  // A command ended by a signal, or one that system() could not start, gives -1, which no exit
  // status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& text) {
  std::string quoted = "'";
  // A quote cannot be escaped inside single quotes, so each one closes the string, adds \' and
  // opens it again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string DecodedPixels(const std::string& image, const std::string& pixelFormat) {
  // The raw pixels pass through a file beside the image, so that folder must be writable; -y
  // replaces a leftover one without asking.
  const std::string raw = image + ".rgb";
  const int status =
      shell("ffmpeg -v error -y -i " + quoted(image) + " -f rawvideo -pix_fmt " + pixelFormat + " " + quoted(raw));
  if (status != 0) throw std::runtime_error("ffmpeg could not decode " + image);
  std::string pixels = ReadText(raw);
  fs::remove(raw);
  return pixels;
}

namespace {

std::string BigEndian32(std::uint32_t value) {
  // Each cast keeps the low eight bits: 0x01020304 gives the bytes 1, 2, 3, 4, whatever the
  // machine's byte order.
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

}  // namespace

std::string PngChunk(const std::string& type, const std::string& data) {
  // The checksum covers type and data, while the length written in front counts the data alone:
  // IEND has length 0 but still a CRC over its four letters.
  const std::string body = type + data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + body + BigEndian32(static_cast<std::uint32_t>(crc));
}

std::string PngPixelData(std::uint32_t width, std::uint32_t rows) {
  std::string raw;
  for (std::uint32_t r = 0; r < rows; ++r) {
    raw += '\0';
    // Bytes wrap at 256 and rows differ by 7: for width 2, row 0 holds 0 to 5 and row 1 holds 7 to
    // 12, each after its filter byte.
    for (std::uint32_t x = 0; x < width * 3; ++x) raw += static_cast<char>(r * 7 + x);
  }
  // compressBound gives the largest size the result can have; compress then stores the real one in
  // size, and the string is cut to it.
  std::string compressed(compressBound(static_cast<uLong>(raw.size())), '\0');
  uLongf size = compressed.size();
  if (compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
               static_cast<uLong>(raw.size())) != Z_OK) {
    throw std::runtime_error("zlib could not compress the pixel data");
  }
  compressed.resize(size);
  return compressed;
}

std::string PngFile(std::uint32_t width, std::uint32_t height, const std::string& data) {
  // The explicit lengths 8 and 5 matter: the second literal contains zero bytes, where a plain C
  // string would end. IHDR thus has its 13 bytes, 4 + 4 + 5. Data is not checked against width and
  // height, so a test can pair a header with fewer rows than it announces.
  return std::string("\x89PNG\r\n\x1A\n", 8) +
         PngChunk("IHDR", BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\0\0\0", 5)) +
         PngChunk("IDAT", data) + PngChunk("IEND", "");
}

std::string PngFile(std::uint32_t width, std::uint32_t height) {
  return PngFile(width, height, PngPixelData(width, height));
}

}  // namespace reelrender::test
