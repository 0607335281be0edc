#include "test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spng.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "reeljoin/encoder_module.h"
#include "reeljoin/run.h"

namespace reeljoin::test {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& parent) {
  std::string pattern =
      ((parent.empty() ? fs::temp_directory_path() : fs::path(parent)) / "reeljoin-test.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void make_socket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket name too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  if (!bound) throw std::runtime_error("cannot bind " + path);
}

std::string as_text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Picture make_picture(std::uint16_t width, std::uint16_t height, int seed) {
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool run = x < width / 2;
      picture.bgr.push_back(static_cast<std::uint8_t>(run ? 200 + seed : x * 7 + seed));
      picture.bgr.push_back(static_cast<std::uint8_t>(y * 13 + seed));
      picture.bgr.push_back(static_cast<std::uint8_t>(run ? 50 : 100 + x * 3 + y));
    }
  }
  return picture;
}

namespace {

const std::uint8_t* pixel(const Picture& picture, int x, int y) {
  return picture.bgr.data() + 3 * (static_cast<std::size_t>(y) * picture.width + x);
}

void push_u16(Bytes& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void push_u32(Bytes& bytes, std::uint32_t value) {
  push_u16(bytes, value & 0xFFFF);
  push_u16(bytes, value >> 16);
}

void push_text(Bytes& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

// The pixels of the picture in the order a TGA file with that origin stores
// them; with `alpha`, each followed by an alpha byte that differs from
// pixel to pixel.
Bytes stored_pixels(const Picture& picture, Origin origin, bool alpha = false) {
  const bool top = origin == Origin::top_left || origin == Origin::top_right;
  const bool right = origin == Origin::bottom_right || origin == Origin::top_right;
  Bytes bytes;
  for (int row = 0; row < picture.height; ++row) {
    const int y = top ? row : picture.height - 1 - row;
    for (int column = 0; column < picture.width; ++column) {
      const int x = right ? picture.width - 1 - column : column;
      bytes.insert(bytes.end(), pixel(picture, x, y), pixel(picture, x, y) + 3);
      if (alpha) bytes.push_back(static_cast<std::uint8_t>(x < picture.width / 2 ? 0x80 : 255 - 17 * x - 5 * y));
    }
  }
  return bytes;
}

}  // namespace

Bytes bottom_up(const Picture& picture) {
  const Bytes packed = stored_pixels(picture, Origin::bottom_left);
  const std::size_t row = 3U * picture.width;
  const std::size_t stride = (row + 3) / 4 * 4;
  Bytes frame;
  for (std::size_t at = 0; at < packed.size(); at += row) {
    frame.insert(frame.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                 packed.begin() + static_cast<std::ptrdiff_t>(at + row));
    frame.insert(frame.end(), stride - row, 0);
  }
  return frame;
}

Bytes rgb_top_down(const Picture& picture) {
  Bytes bytes = stored_pixels(picture, Origin::top_left);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) std::swap(bytes[i], bytes[i + 2]);
  return bytes;
}

Bytes rle_encode(const Bytes& pixels, std::size_t pixel_size) {
  const std::size_t count = pixels.size() / pixel_size;
  auto at = [&](std::size_t k) { return pixels.begin() + static_cast<std::ptrdiff_t>(pixel_size * k); };
  auto same = [&](std::size_t a, std::size_t b) { return std::equal(at(a), at(a + 1), at(b)); };
  Bytes out;
  std::size_t i = 0;
  while (i < count) {
    std::size_t run = 1;
    while (i + run < count && run < 128 && same(i, i + run)) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), at(i), at(i + 1));
      i += run;
      continue;
    }
    std::size_t raw = 1;
    while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1))) ++raw;
    out.push_back(static_cast<std::uint8_t>(raw - 1));
    out.insert(out.end(), at(i), at(i + raw));
    i += raw;
  }
  return out;
}

Bytes make_tga(const Picture& picture, const TgaOptions& options) {
  const bool top = options.origin == Origin::top_left || options.origin == Origin::top_right;
  const bool right = options.origin == Origin::bottom_right || options.origin == Origin::top_right;
  Bytes tga;
  tga.push_back(static_cast<std::uint8_t>(options.image_id.size()));
  tga.push_back(options.colour_map_entries > 0 ? 1 : 0);
  tga.push_back(options.image_type);
  push_u16(tga, 0);                           // first colour map entry
  push_u16(tga, options.colour_map_entries);  // colour map length
  tga.push_back(options.colour_map_entries > 0 ? 24 : 0);
  push_u16(tga, 0);  // x origin
  push_u16(tga, 0);  // y origin
  push_u16(tga, picture.width);
  push_u16(tga, picture.height);
  tga.push_back(options.depth);
  tga.push_back(static_cast<std::uint8_t>((top ? 0x20 : 0) | (right ? 0x10 : 0)));
  push_text(tga, options.image_id);
  tga.insert(tga.end(), 3U * options.colour_map_entries, 0xEE);
  const bool alpha = options.depth == 32;
  const Bytes pixels = stored_pixels(picture, options.origin, alpha);
  const Bytes data = options.image_type == 10 ? rle_encode(pixels, alpha ? 4 : 3) : pixels;
  tga.insert(tga.end(), data.begin(), data.end());
  tga.insert(tga.end(), 8, 0);  // no extension area, no developer area
  push_text(tga, "TRUEVISION-XFILE.");
  tga.push_back(0);
  return tga;
}

Picture grey_of(const Picture& picture) {
  Picture grey = picture;
  for (std::size_t i = 0; i + 2 < grey.bgr.size(); i += 3) grey.bgr[i] = grey.bgr[i + 2] = grey.bgr[i + 1];
  return grey;
}

namespace {

// The samples of one pixel in the PNG's channel order: grey or red, green,
// blue, then alpha; an 8-bit value v stored in 16 bits as v x 256 + 0xC0.
void push_png_pixel(Bytes& out, const std::uint8_t* bgr, std::size_t index, const PngOptions& options) {
  std::vector<std::uint8_t> samples;
  const bool grey = options.colour == PngColour::grey || options.colour == PngColour::grey_alpha;
  if (grey) {
    samples.push_back(bgr[1]);
  } else {
    samples.insert(samples.end(), {bgr[2], bgr[1], bgr[0]});
  }
  if (options.colour == PngColour::grey_alpha || options.colour == PngColour::rgba) {
    samples.push_back(static_cast<std::uint8_t>(17 * index + 3));
  }
  for (std::uint8_t sample : samples) {
    out.push_back(sample);
    if (options.depth == 16) out.push_back(0xC0);
  }
}

std::uint8_t png_colour_type(PngColour colour) {
  switch (colour) {
    case PngColour::grey:
      return SPNG_COLOR_TYPE_GRAYSCALE;
    case PngColour::grey_alpha:
      return SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    case PngColour::rgb:
      return SPNG_COLOR_TYPE_TRUECOLOR;
    case PngColour::rgba:
      return SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    case PngColour::palette:
      return SPNG_COLOR_TYPE_INDEXED;
  }
  return 0;
}

void check_spng(int status, const char* what) {
  if (status != SPNG_OK) throw std::runtime_error(std::string(what) + ": " + spng_strerror(status));
}

}  // namespace

Bytes make_png(const Picture& picture, const PngOptions& options) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  spng_ctx* const ctx = context.get();
  check_spng(spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1), "encode to buffer");
  spng_ihdr header{picture.width, picture.height, static_cast<std::uint8_t>(options.depth),
                   png_colour_type(options.colour), 0, 0,
                   static_cast<std::uint8_t>(options.interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE)};
  check_spng(spng_set_ihdr(ctx, &header), "header");
  Bytes samples;
  if (options.colour == PngColour::palette) {
    spng_plte palette{};
    for (std::size_t i = 0; i + 2 < picture.bgr.size(); i += 3) {
      const std::uint8_t* const bgr = &picture.bgr[i];
      std::uint32_t entry = 0;
      while (entry < palette.n_entries && !(palette.entries[entry].red == bgr[2] &&
                                            palette.entries[entry].green == bgr[1] &&
                                            palette.entries[entry].blue == bgr[0])) {
        ++entry;
      }
      if (entry == palette.n_entries) {
        if (entry == 256) throw std::runtime_error("more than 256 colours for a palette");
        palette.entries[entry] = spng_plte_entry{bgr[2], bgr[1], bgr[0], 255};
        ++palette.n_entries;
      }
      samples.push_back(static_cast<std::uint8_t>(entry));
    }
    check_spng(spng_set_plte(ctx, &palette), "palette");
  } else {
    for (std::size_t i = 0; i + 2 < picture.bgr.size(); i += 3) {
      push_png_pixel(samples, &picture.bgr[i], i / 3, options);
    }
  }
  std::string text(options.text_bytes, 'x');
  spng_text comment{};
  if (options.text_bytes > 0) {
    std::snprintf(comment.keyword, sizeof comment.keyword, "Comment");
    comment.type = SPNG_ZTXT;
    comment.length = text.size();
    comment.text = text.data();
    check_spng(spng_set_text(ctx, &comment, 1), "text");
  }
  check_spng(spng_encode_image(ctx, samples.data(), samples.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE),
             "encode");
  std::size_t size = 0;
  int error = 0;
  void* const png = spng_get_png_buffer(ctx, &size, &error);
  check_spng(error, "buffer");
  const auto* const bytes = static_cast<const std::uint8_t*>(png);
  Bytes file(bytes, bytes + size);
  std::free(png);
  return file;
}

Bytes expected_movie(std::uint32_t width, std::uint32_t height, const std::vector<Bytes>& frames,
                     const Timing& timing) {
  const auto n = static_cast<std::uint32_t>(frames.size());
  const std::uint32_t f = (3 * width + 3) / 4 * 4 * height;
  const std::uint32_t max_bytes_per_second =
      timing.max_bytes_per_second.value_or(static_cast<std::uint32_t>(f * 29.97));
  Bytes b;
  push_text(b, "RIFF");
  push_u32(b, 232 + n * (f + 24));
  push_text(b, "AVI LIST");
  push_u32(b, 200);
  push_text(b, "hdrlavih");
  push_u32(b, 56);
  for (std::uint32_t field : {timing.microseconds_per_frame, max_bytes_per_second, 0U, 16U, n, 0U, 1U, f, width, height, 0U,
                              0U, 0U, 0U}) {
    push_u32(b, field);
  }
  push_text(b, "LIST");
  push_u32(b, 124);
  push_text(b, "strlstrh");
  push_u32(b, 64);
  push_text(b, "vidsDIB ");
  push_u32(b, 0);
  push_u16(b, 0);
  push_u16(b, 0);
  for (std::uint32_t field : {0U, timing.scale, timing.rate, 0U, n, f, 0U, f, 0U, 0U, width, height}) {
    push_u32(b, field);
  }
  push_text(b, "strf");
  push_u32(b, 40);
  push_u32(b, 40);
  push_u32(b, width);
  push_u32(b, height);
  push_u16(b, 1);
  push_u16(b, 24);
  for (std::uint32_t field : {0U, f, 0U, 0U, 0U, 0U}) push_u32(b, field);
  push_text(b, "LIST");
  push_u32(b, 4 + n * (f + 8));
  push_text(b, "movi");
  for (const Bytes& frame : frames) {
    push_text(b, "00db");
    push_u32(b, f);
    b.insert(b.end(), frame.begin(), frame.end());
  }
  push_text(b, "idx1");
  push_u32(b, 16 * n);
  for (std::uint32_t k = 0; k < n; ++k) {
    push_text(b, "00db");
    push_u32(b, 16);
    push_u32(b, 4 + k * (f + 8));
    push_u32(b, f);
  }
  return b;
}

std::uint32_t u32_at(const Bytes& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) return 0xDEADBEEF;
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint32_t u32_be_at(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
         std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

std::string fourcc_at(const Bytes& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) return "(past the end)";
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

RunResult run_in_process(const std::vector<std::string>& args) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* console = ::open_memstream(&buffer, &size);
  if (console == nullptr) throw std::runtime_error("open_memstream failed");
  SetEncoderFactory(reeljoin_new_encoder);
  RunResult result;
  result.status = reeljoin::run(args, console);
  std::fclose(console);
  result.out.assign(buffer, size);
  std::free(buffer);
  return result;
}

RunnerUser runner_user() {
  if (::geteuid() != 0) return {::geteuid(), ::getegid(), false};
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) throw std::runtime_error("no user nobody");
  return {nobody->pw_uid, nobody->pw_gid, true};
}

namespace {

// In the child, between fork and exec: everything `options` asks for, then
// the program. Ends the child with 126 when a step fails, 127 when the
// program cannot be started.
[[noreturn]] void exec_child(const std::vector<std::string>& argv, const ProcessOptions& options,
                             const RunnerUser& runner) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
  for (int signal : options.ignored_signals) std::signal(signal, SIG_IGN);
  if (!options.workdir.empty() && ::chdir(options.workdir.c_str()) != 0) _exit(126);
  if (options.file_size_limit) {
    // A write past the limit then fails with EFBIG instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{*options.file_size_limit, *options.file_size_limit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  if (options.umask) ::umask(*options.umask);
  if (options.as_runner && runner.uid != ::geteuid()) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(runner.gid) != 0 || ::setuid(runner.uid) != 0) _exit(126);
  }
  ::execvp(args[0], args.data());
  _exit(127);
}

// argv with its program as the runner can start it. When the runner is
// another user, the build may sit in a folder only its owner may enter (a
// checkout cloned into `mktemp -d`, say), so the runner starts a copy kept in
// a scratch folder anyone may enter, made once per program for this process.
std::vector<std::string> runnable_argv(std::vector<std::string> argv, const ProcessOptions& options,
                                       const RunnerUser& runner) {
  if (!options.as_runner || runner.uid == ::geteuid() || argv.empty() ||
      argv[0].find('/') == std::string::npos) {
    return argv;
  }
  static TempDir copies;
  const std::string copy = copies / fs::path(argv[0]).filename().string();
  if (!fs::exists(copy)) {
    fs::copy_file(argv[0], copy);
    if (::chmod(copies.path().c_str(), 0755) != 0 || ::chmod(copy.c_str(), 0755) != 0) {
      throw std::runtime_error("chmod " + copy);
    }
  }
  argv[0] = copy;
  return argv;
}

}  // namespace

RunResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
  TempDir capture;
  const std::string out_name = capture / "stdout";
  const std::string err_name = capture / "stderr";

  const RunnerUser runner = runner_user();
  const std::vector<std::string> command = runnable_argv(argv, options, runner);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) _exit(126);
    exec_child(command, options, runner);
  }
  int wait_status = 0;
  if (::waitpid(pid, &wait_status, 0) != pid) throw std::runtime_error("waitpid failed");
  RunResult result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.out = as_text(read_bytes(out_name));
  result.err = as_text(read_bytes(err_name));
  return result;
}

StartedProcess start_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (::fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096) < 0) throw std::runtime_error("F_SETPIPE_SZ failed");
  const RunnerUser runner = runner_user();
  const std::vector<std::string> command = runnable_argv(argv, options, runner);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::dup2(pipe_ends[1], STDOUT_FILENO) < 0) _exit(126);
    exec_child(command, options, runner);
  }
  ::close(pipe_ends[1]);
  return {pid, pipe_ends[0]};
}

int wait_process(StartedProcess& process) {
  int wait_status = 0;
  if (::waitpid(process.pid, &wait_status, 0) != process.pid) throw std::runtime_error("waitpid failed");
  ::close(process.out);
  process = {};
  return wait_status;
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace reeljoin::test
