/*
 * Supplies the tests with scratch folders, seeded pictures, TGA and PNG files made from them, the
 * movie expected for given frames, and ways to run the program. A Picture holds its pixels as
 * blue, green, red from the top row down; StoredPixels reorders them for TGA files and expected
 * frames, so both derive from the same data. Child processes go through FindRunnerUser,
 * RunnableArgv, fork and exec_child in that order. RunProcess waits and collects the output, while
 * StartProcess returns at once and needs a later WaitProcess.
 */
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
  // mkdtemp overwrites the X's in place, so the name is complete only after the call. The folder
  // is made with mode 0700, which RunnableArgv has to widen for another user.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code does not throw; an exception leaving a destructor would end
  // the test program.
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
  // Directory order is unspecified, so sorting is what makes listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

Bytes ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as empty rather than throwing, so a missing movie shows up
  // as a failed comparison.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The name needs room for its closing null as well, so a path exactly as long as sun_path is
  // refused.
  if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket name too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Binding creates the entry in the file system, and it stays there after the descriptor is
  // closed. Nothing ever listens on it.
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  if (!bound) throw std::runtime_error("cannot bind " + path);
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Picture MakePicture(std::uint16_t width, std::uint16_t height, int seed) {
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The left half of a row repeats one pixel and the right half changes from pixel to pixel,
      // so run-length coding yields both packet kinds. For 4x2 and seed 1 the top row is
      // (201,1,50) twice, then (15,1,106) and (22,1,109). Values past 255 wrap in the cast. A zero
      // width or height gives no pixels.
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
  // y is widened before the multiplication, so the offset is computed as std::size_t. In a picture
  // 4 wide, pixel (1,1) starts at 3 x (4 + 1) = 15.
  return picture.bgr.data() + 3 * (static_cast<std::size_t>(y) * picture.width + x);
}

// Low byte first; bits above the lowest 16 are dropped.
void PushU16(Bytes& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PushU32(Bytes& bytes, std::uint32_t value) {
  // Low half first, which makes the whole little-endian: 0x01020304 becomes 04 03 02 01.
  PushU16(bytes, value & 0xFFFF);
  PushU16(bytes, value >> 16);
}

void PushText(Bytes& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

// The pixels of the picture in the order a TGA file with that origin stores
// them; with `alpha`, each followed by an alpha byte that differs from
// pixel to pixel.
Bytes StoredPixels(const Picture& picture, Origin origin, bool alpha = false) {
  const bool top = origin == Origin::TopLeft || origin == Origin::TopRight;
  const bool right = origin == Origin::BottomRight || origin == Origin::TopRight;
  Bytes bytes;
  for (int row = 0; row < picture.height; ++row) {
    // Rows and columns count in file order; y and x translate them to the picture, which counts
    // from the top left.
    const int y = top ? row : picture.height - 1 - row;
    for (int column = 0; column < picture.width; ++column) {
      const int x = right ? picture.width - 1 - column : column;
      bytes.insert(bytes.end(), pixel(picture, x, y), pixel(picture, x, y) + 3);
      // Alpha is constant over the left half so that its pixels stay equal and still form runs
      // with four bytes each. In the right half of a 4x2 picture, x=2, y=0 gives 255 - 34 = 221.
      if (alpha) bytes.push_back(static_cast<std::uint8_t>(x < picture.width / 2 ? 0x80 : 255 - 17 * x - 5 * y));
    }
  }
  return bytes;
}

}  // namespace

Bytes BottomUp(const Picture& picture) {
  const Bytes packed = StoredPixels(picture, Origin::BottomLeft);
  const std::size_t row = 3U * picture.width;
  // Rounds the row up to a multiple of four, as AVI frames need: 2 pixels are 6 bytes, stored as 8
  // with two zeros behind them.
  const std::size_t stride = (row + 3) / 4 * 4;
  Bytes frame;
  // A picture of zero width has no packed bytes, so the loop is not entered and a step of 0 cannot
  // hang it.
  for (std::size_t at = 0; at < packed.size(); at += row) {
    frame.insert(frame.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                 packed.begin() + static_cast<std::ptrdiff_t>(at + row));
    frame.insert(frame.end(), stride - row, 0);
  }
  return frame;
}

Bytes RgbTopDown(const Picture& picture) {
  Bytes bytes = StoredPixels(picture, Origin::TopLeft);
  // Swaps the first and third byte of each pixel, turning blue, green, red into red, green, blue.
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) std::swap(bytes[i], bytes[i + 2]);
  return bytes;
}

// Greedy coder over a flat list of pixels, so a packet may cross the end of a row. `pixel_size`
// must not be 0, and an incomplete last pixel is dropped by the division. The 4x2 pictures become
// run 2, raw 2, run 2, raw 2, that is 4 + 7 + 4 + 7 = 22 bytes for 24.
Bytes RleEncode(const Bytes& pixels, std::size_t pixel_size) {
  const std::size_t count = pixels.size() / pixel_size;
  auto at = [&](std::size_t k) { return pixels.begin() + static_cast<std::ptrdiff_t>(pixel_size * k); };
  auto same = [&](std::size_t a, std::size_t b) { return std::equal(at(a), at(a + 1), at(b)); };
  Bytes out;
  std::size_t i = 0;
  while (i < count) {
    std::size_t run = 1;
    while (i + run < count && run < 128 && same(i, i + run)) ++run;
    if (run >= 2) {
      // The top bit marks a run and the low seven bits hold its length less one, which is why a
      // run stops at 128, stored as 0xFF.
      out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), at(i), at(i + 1));
      i += run;
      continue;
    }
    // Pixel i differs from its successor or is the last, so it is raw in any case. The packet then
    // grows until two equal pixels lie ahead, leaving them to start a run.
    std::size_t raw = 1;
    while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1))) ++raw;
    out.push_back(static_cast<std::uint8_t>(raw - 1));
    out.insert(out.end(), at(i), at(i + raw));
    i += raw;
  }
  return out;
}

Bytes MakeTga(const Picture& picture, const TgaOptions& options) {
  const bool top = options.origin == Origin::TopLeft || options.origin == Origin::TopRight;
  const bool right = options.origin == Origin::BottomRight || options.origin == Origin::TopRight;
  Bytes tga;
  // One byte holds the length, so an image ID may have at most 255 characters. The fields up to
  // the descriptor make 18 bytes, the offset the run tests cut at.
  tga.push_back(static_cast<std::uint8_t>(options.imageId.size()));
  tga.push_back(options.colourMapEntries > 0 ? 1 : 0);
  tga.push_back(options.imageType);
  PushU16(tga, 0);                         // first colour map entry
  PushU16(tga, options.colourMapEntries);  // colour map length
  tga.push_back(options.colourMapEntries > 0 ? 24 : 0);
  PushU16(tga, 0);  // x origin
  PushU16(tga, 0);  // y origin
  PushU16(tga, picture.width);
  PushU16(tga, picture.height);
  tga.push_back(options.depth);
  // Bit 0x20 says the first row is the top one, bit 0x10 that rows run from right to left; they
  // must agree with the order StoredPixels uses below.
  tga.push_back(static_cast<std::uint8_t>((top ? 0x20 : 0) | (right ? 0x10 : 0)));
  PushText(tga, options.imageId);
  tga.insert(tga.end(), 3U * options.colourMapEntries, 0xEE);
  // Only a depth of 32 changes the stored pixels. Other depths go into the header while the pixels
  // stay three bytes each, so 8 and 16 suit cases that expect a refusal from the header.
  const bool alpha = options.depth == 32;
  const Bytes pixels = StoredPixels(picture, options.origin, alpha);
  // Type 10 alone is packed; any other type gets the plain pixels.
  const Bytes data = options.imageType == 10 ? RleEncode(pixels, alpha ? 4 : 3) : pixels;
  tga.insert(tga.end(), data.begin(), data.end());
  // The footer adds 8 + 17 + 1 = 26 bytes behind the pixels, so a cut must reach past it before
  // pixel data goes missing.
  tga.insert(tga.end(), 8, 0);  // no extension area, no developer area
  PushText(tga, "TRUEVISION-XFILE.");
  tga.push_back(0);
  return tga;
}

Picture GreyOf(const Picture& picture) {
  Picture grey = picture;
  // Green is the value kept, matching the sample PushPngPixel writes for grey images.
  for (std::size_t i = 0; i + 2 < grey.bgr.size(); i += 3) grey.bgr[i] = grey.bgr[i + 2] = grey.bgr[i + 1];
  return grey;
}

namespace {

// The samples of one pixel in the PNG's channel order: grey or red, green,
// blue, then alpha; an 8-bit value v stored in 16 bits as v x 256 + 0xC0.
void PushPngPixel(Bytes& out, const std::uint8_t* bgr, std::size_t index, const PngOptions& options) {
  std::vector<std::uint8_t> samples;
  const bool grey = options.colour == PngColour::Grey || options.colour == PngColour::GreyAlpha;
  if (grey) {
    samples.push_back(bgr[1]);
  } else {
    samples.insert(samples.end(), {bgr[2], bgr[1], bgr[0]});
  }
  if (options.colour == PngColour::GreyAlpha || options.colour == PngColour::Rgba) {
    samples.push_back(static_cast<std::uint8_t>(17 * index + 3));
  }
  for (std::uint8_t sample : samples) {
    out.push_back(sample);
    // The high byte goes first, as PNG stores it. Taking that byte gives v back, while rounding to
    // nearest may not: 10 is stored as 2752, and 2752 / 257 is 10.7, which rounds to 11.
    if (options.depth == 16) out.push_back(0xC0);
  }
}

std::uint8_t PngColourType(PngColour colour) {
  switch (colour) {
    case PngColour::Grey:
      return SPNG_COLOR_TYPE_GRAYSCALE;
    case PngColour::GreyAlpha:
      return SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    case PngColour::Rgb:
      return SPNG_COLOR_TYPE_TRUECOLOR;
    case PngColour::Rgba:
      return SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    case PngColour::Palette:
      return SPNG_COLOR_TYPE_INDEXED;
  }
  return 0;
}

void CheckSpng(int status, const char* what) {
  if (status != SPNG_OK) throw std::runtime_error(std::string(what) + ": " + spng_strerror(status));
}

}  // namespace

Bytes MakePng(const Picture& picture, const PngOptions& options) {
  // The deleter frees the context on every way out, including the exceptions CheckSpng throws.
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  spng_ctx* const ctx = context.get();
  // Has to be set before encoding, or there is no buffer to fetch at the end.
  CheckSpng(spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1), "encode to buffer");
  spng_ihdr header{picture.width,
                   picture.height,
                   static_cast<std::uint8_t>(options.depth),
                   PngColourType(options.colour),
                   0,
                   0,
                   static_cast<std::uint8_t>(options.interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE)};
  CheckSpng(spng_set_ihdr(ctx, &header), "header");
  Bytes samples;
  if (options.colour == PngColour::Palette) {
    spng_plte palette{};
    for (std::size_t i = 0; i + 2 < picture.bgr.size(); i += 3) {
      const std::uint8_t* const bgr = &picture.bgr[i];
      std::uint32_t entry = 0;
      // Linear search for the colour; without a match `entry` ends at n_entries, the next free
      // slot. Entries therefore stand in order of first appearance.
      while (entry < palette.n_entries &&
             !(palette.entries[entry].red == bgr[2] && palette.entries[entry].green == bgr[1] &&
               palette.entries[entry].blue == bgr[0])) {
        ++entry;
      }
      if (entry == palette.n_entries) {
        // Checked before the write, since the table has 256 slots. An index also has to fit the
        // single byte pushed per pixel, so palette images need a depth of 8.
        if (entry == 256) throw std::runtime_error("more than 256 colours for a palette");
        palette.entries[entry] = spng_plte_entry{bgr[2], bgr[1], bgr[0], 255};
        ++palette.n_entries;
      }
      samples.push_back(static_cast<std::uint8_t>(entry));
    }
    CheckSpng(spng_set_plte(ctx, &palette), "palette");
  } else {
    for (std::size_t i = 0; i + 2 < picture.bgr.size(); i += 3) {
      PushPngPixel(samples, &picture.bgr[i], i / 3, options);
    }
  }
  // Lives until the function returns, so the pointer placed in `comment` stays valid through the
  // encoding.
  std::string text(options.textBytes, 'x');
  spng_text comment{};
  if (options.textBytes > 0) {
    std::snprintf(comment.keyword, sizeof comment.keyword, "Comment");
    comment.type = SPNG_ZTXT;
    comment.length = text.size();
    comment.text = text.data();
    CheckSpng(spng_set_text(ctx, &comment, 1), "text");
  }
  // The raw format takes samples exactly as PNG lays them out, 16-bit ones with the high byte
  // first, and finalizing writes the closing chunk.
  CheckSpng(spng_encode_image(ctx, samples.data(), samples.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE), "encode");
  std::size_t size = 0;
  int error = 0;
  void* const png = spng_get_png_buffer(ctx, &size, &error);
  CheckSpng(error, "buffer");
  const auto* const bytes = static_cast<const std::uint8_t*>(png);
  Bytes file(bytes, bytes + size);
  // The buffer belongs to the caller once fetched and came from malloc, so it is copied and then
  // freed here.
  std::free(png);
  return file;
}

// Sizes are written as sums instead of being patched in later, so a field added or removed means
// correcting every enclosing size. Each frame must be exactly f bytes long, padding included,
// because f is what the chunk headers and the index state.
Bytes ExpectedMovie(std::uint32_t width, std::uint32_t height, const std::vector<Bytes>& frames, const Timing& timing) {
  const auto n = static_cast<std::uint32_t>(frames.size());
  const std::uint32_t f = (3 * width + 3) / 4 * 4 * height;
  // Without a given value the default rate applies and the fraction is cut: 24 x 29.97 = 719.28
  // gives 719.
  const std::uint32_t maxBytesPerSecond = timing.maxBytesPerSecond.value_or(static_cast<std::uint32_t>(f * 29.97));
  Bytes b;
  PushText(b, "RIFF");
  // Counts everything after these eight bytes: 232 fixed bytes, and for each frame f data bytes,
  // an 8-byte chunk header and a 16-byte index entry. Two frames of 230400 give 461080, a file of
  // 461088 bytes.
  PushU32(b, 232 + n * (f + 24));
  PushText(b, "AVI LIST");
  PushU32(b, 200);
  PushText(b, "hdrlavih");
  PushU32(b, 56);
  for (std::uint32_t field :
       {timing.microsecondsPerFrame, maxBytesPerSecond, 0U, 16U, n, 0U, 1U, f, width, height, 0U, 0U, 0U, 0U}) {
    PushU32(b, field);
  }
  PushText(b, "LIST");
  // 4 for the list's name, 8 + 64 for the stream header and 8 + 40 for the format. With 4 + 8 + 56
  // and this list's own 8 that makes the 200 above.
  PushU32(b, 124);
  PushText(b, "strlstrh");
  PushU32(b, 64);
  PushText(b, "vidsDIB ");
  PushU32(b, 0);
  PushU16(b, 0);
  PushU16(b, 0);
  for (std::uint32_t field : {0U, timing.scale, timing.rate, 0U, n, f, 0U, f, 0U, 0U, width, height}) {
    PushU32(b, field);
  }
  PushText(b, "strf");
  PushU32(b, 40);
  PushU32(b, 40);
  PushU32(b, width);
  PushU32(b, height);
  PushU16(b, 1);
  PushU16(b, 24);
  for (std::uint32_t field : {0U, f, 0U, 0U, 0U, 0U}) PushU32(b, field);
  PushText(b, "LIST");
  PushU32(b, 4 + n * (f + 8));
  PushText(b, "movi");
  for (const Bytes& frame : frames) {
    PushText(b, "00db");
    PushU32(b, f);
    b.insert(b.end(), frame.begin(), frame.end());
  }
  PushText(b, "idx1");
  PushU32(b, 16 * n);
  for (std::uint32_t k = 0; k < n; ++k) {
    PushText(b, "00db");
    PushU32(b, 16);
    // Offsets count from the name "movi", not from the start of the file. With 24-byte frames the
    // first chunk is at 4 and the second at 36.
    PushU32(b, 4 + k * (f + 8));
    PushU32(b, f);
  }
  return b;
}

std::uint32_t U32At(const Bytes& bytes, std::size_t at) {
  // Reading past the end gives a marker value, so the test fails on a comparison instead of
  // reading outside the buffer.
  if (at + 4 > bytes.size()) return 0xDEADBEEF;
  // The top byte is widened before the shift, since from 0x80 up it would not fit a signed int.
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint32_t U32BeAt(const Bytes& bytes, std::size_t at) {
  // Big-endian, and unlike U32At it throws std::out_of_range past the end, through at().
  return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
         std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

std::string FourccAt(const Bytes& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) return "(past the end)";
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

RunResult RunInProcess(const std::vector<std::string>& args) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* console = ::open_memstream(&buffer, &size);
  if (console == nullptr) throw std::runtime_error("open_memstream failed");
  SetEncoderFactory(reeljoin_new_encoder);
  RunResult result;
  result.status = reeljoin::run(args, console);
  // The stream's buffer and size are final only after a flush or close, so this must come before
  // they are read. The buffer is then freed by hand.
  std::fclose(console);
  result.out.assign(buffer, size);
  std::free(buffer);
  return result;
}

RunnerUser FindRunnerUser() {
  // An ordinary user runs programs as itself. Root passes file permission checks, so under root
  // the user nobody is chosen instead.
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
  // Ignored signals stay ignored across exec, so what the test process inherited is undone first.
  // The ignored list follows, and a signal named in both ends up ignored.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
  for (int signal : options.ignoredSignals) std::signal(signal, SIG_IGN);
  // Done before the exec, so a relative program path with a slash is looked up from the new
  // folder.
  if (!options.workdir.empty() && ::chdir(options.workdir.c_str()) != 0) _exit(126);
  if (options.fileSizeLimit) {
    // A write past the limit then fails with EFBIG instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  if (options.umask) ::umask(*options.umask);
  if (options.asRunner && runner.uid != ::geteuid()) {
    // The order matters: once setuid has given up root, the groups can no longer be changed.
    if (::setgroups(0, nullptr) != 0 || ::setgid(runner.gid) != 0 || ::setuid(runner.uid) != 0) _exit(126);
  }
  ::execvp(args[0], args.data());
  // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied from
  // the test process, which would otherwise run or be written twice.
  _exit(127);
}

// argv with its program as the runner can start it. When the runner is
// another user, the build may sit in a folder only its owner may enter (a
// checkout cloned into `mktemp -d`, say), so the runner starts a copy kept in
// a scratch folder anyone may enter, made once per program for this process.
std::vector<std::string> RunnableArgv(std::vector<std::string> argv, const ProcessOptions& options,
                                      const RunnerUser& runner) {
  if (!options.asRunner || runner.uid == ::geteuid() || argv.empty() || argv[0].find('/') == std::string::npos) {
    return argv;
  }
  static TempDir copies;
  // Copies are told apart by file name alone, so two programs started this way need different file
  // names.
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

RunResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  // Output is captured in a folder of its own, so it does not appear in the listing of the folder
  // under test. Files also cannot fill up and block the child as an unread pipe would.
  TempDir capture;
  const std::string outName = capture / "stdout";
  const std::string errName = capture / "stderr";

  const RunnerUser runner = FindRunnerUser();
  const std::vector<std::string> command = RunnableArgv(argv, options, runner);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Opened before exec_child changes the user; the runner could not enter this folder, but it
    // can write through descriptors already open.
    const int out = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) _exit(126);
    exec_child(command, options, runner);
  }
  int waitStatus = 0;
  if (::waitpid(pid, &waitStatus, 0) != pid) throw std::runtime_error("waitpid failed");
  RunResult result;
  // A child ended by a signal has no exit status and is reported as -1.
  result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  result.out = AsText(ReadBytes(outName));
  result.err = AsText(ReadBytes(errName));
  return result;
}

StartedProcess StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int pipe_ends[2];
  // Close-on-exec keeps the pipe's own descriptors out of the program; the copy dup2 makes as
  // standard output does not inherit the flag. Standard error is left as it is.
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Asks for a small pipe, so a program that prints soon blocks until the caller reads, which lets
  // a test hold it in the middle of a run.
  if (::fcntl(pipe_ends[1], F_SETPIPE_SZ, 4096) < 0) throw std::runtime_error("F_SETPIPE_SZ failed");
  const RunnerUser runner = FindRunnerUser();
  const std::vector<std::string> command = RunnableArgv(argv, options, runner);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::dup2(pipe_ends[1], STDOUT_FILENO) < 0) _exit(126);
    exec_child(command, options, runner);
  }
  ::close(pipe_ends[1]);
  // The parent's write end is closed by now, so reading reaches the end once the child is gone.
  // The caller owns the read end until WaitProcess closes it.
  return {pid, pipe_ends[0]};
}

int WaitProcess(StartedProcess& process) {
  int waitStatus = 0;
  // Waits with the read end still open, so a child blocked on a full pipe has to be drained first
  // or this does not return. The result is the raw wait status, to be taken apart with WIFEXITED
  // and its kin.
  if (::waitpid(process.pid, &waitStatus, 0) != process.pid) throw std::runtime_error("waitpid failed");
  ::close(process.out);
  process = {};
  return waitStatus;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    // Without a further colon find gives npos, which min turns into the end of the text. For
    // "/bin:/usr/bin" the entries are 0 to 4 and 5 to 13; start then becomes 14 and the loop ends.
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace reeljoin::test
