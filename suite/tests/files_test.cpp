// The file layer every program reads and writes through: reads served
// field by field and whole, what is no regular file told apart and never
// waited on, folders made for a series.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "suite/files.h"
#include "suite/paths.h"
#include "suite/testing/test_files.h"
#include "suite/umask.h"

namespace suite {
namespace {

using test_files::TempDir;
namespace fs = std::filesystem;

// Bytes no two offsets of which repeat within 251, so a read from the wrong
// place shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

// Reads of every size the readers make (a header field, a record, the rest
// of the file) across the 64 KiB buffer's edges give the file's bytes in
// order; a read past the end fails.
TEST(InputFileTest, ReadsInPiecesAsTheFileStands) {
  TempDir dir;
  const std::string bytes = Pattern(3 * 64 * 1024 + 17);
  const std::string path = dir.Write("f", bytes);
  InputFile in(path);
  ASSERT_TRUE(in.IsOpen());
  ASSERT_EQ(in.Result(), InputFile::Opened::kOpened);
  std::string read;
  for (std::size_t size : {1u, 18u, 65535u, 2u, 70000u, 5u}) {
    std::string piece(size, '\0');
    ASSERT_TRUE(in.ReadExact(piece.data(), size)) << size;
    read += piece;
  }
  std::vector<std::uint8_t> rest(in.Remaining() + 10);
  const std::optional<std::size_t> got = in.ReadUpTo(rest);
  ASSERT_TRUE(got.has_value());
  read.append(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(*got));
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(in.Remaining(), 0u);
  char more = 0;
  EXPECT_FALSE(in.ReadExact(&more, 1));
  EXPECT_EQ(ReadWholeFile(path), bytes);
}

struct KindCase {
  std::string name;
  void (*make)(const std::string& path);
  InputFile::Opened result;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class InputKindTest : public ::testing::TestWithParam<KindCase> {};

// A FIFO without a writer, a socket, a folder, a link to a folder and a
// device are no file to read, told apart from a missing name; none waits.
TEST_P(InputKindTest, TellsWhatStandsThere) {
  TempDir dir;
  const std::string path = dir / "x";
  GetParam().make(path);
  const InputFile in(path);
  EXPECT_EQ(in.Result(), GetParam().result);
  EXPECT_FALSE(in.IsOpen());
  EXPECT_FALSE(ReadWholeFile(path).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InputKindTest,
    ::testing::Values(KindCase{"missing", [](const std::string&) {}, InputFile::Opened::kMissing},
                      KindCase{"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); },
                               InputFile::Opened::kNotAFile},
                      KindCase{"socket",
                               [](const std::string& p) {
                                 const int fd = test_files::MakeSocketFile(p);
                                 ASSERT_GE(fd, 0);
                                 ::close(fd);
                               },
                               InputFile::Opened::kNotAFile},
                      KindCase{"folder", [](const std::string& p) { fs::create_directory(p); },
                               InputFile::Opened::kNotAFile},
                      KindCase{"link_to_a_folder", [](const std::string& p) { fs::create_directory_symlink("/", p); },
                               InputFile::Opened::kNotAFile},
                      KindCase{"device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
                               InputFile::Opened::kNotAFile}),
    [](const ::testing::TestParamInfo<KindCase>& tested) { return tested.param.name; });

// O_NONBLOCK, which keeps opening a FIFO from waiting, is off again once a
// regular file is open, so the stream an image is read through waits as
// usual.
TEST(InputFileTest, ReadsARegularFileBlocking) {
  TempDir dir;
  InputFile file(dir.Write("f", "bytes"));
  ASSERT_EQ(file.Result(), InputFile::Opened::kOpened);
  std::FILE* const stream = file.Stream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(::fcntl(::fileno(stream), F_GETFL) & O_NONBLOCK, 0);
}

// /dev/full opens and fails the write; a FIFO and a folder do not open, and
// a frame not written whole is removed.
TEST(OutputFileTest, WritesWholeOrNotAtAll) {
  TempDir dir;
  EXPECT_TRUE(WriteWholeFile(dir / "f", "text"));
  EXPECT_EQ(test_files::ReadFile(dir / "f"), "text");
  EXPECT_FALSE(WriteWholeFile("/dev/full", "text"));
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
  EXPECT_FALSE(OutputFile(dir / "fifo").IsOpen());
  EXPECT_FALSE(OutputFile(dir.path().string()).IsOpen());
}

// Pieces are written as their concatenation would be: out of memory, more
// than one writev takes at once, and with the kernel's copy of a text its
// long spans sent from there (from any offset, the memory pieces between
// them in order); an output that takes no sendfile gets the same bytes,
// and one that fails the write fails the pieces.
TEST(OutputFileTest, WritesPiecesAsTheirConcatenation) {
  TempDir dir;
  const std::string text = Pattern(3 * 100000 + 7);
  const std::string_view view = text;
  const std::vector<std::string_view> pieces = {
      view.substr(0, 100000), "<a>", view.substr(100003, 200000), "", "<b>", view.substr(5, 70000), view.substr(1, 9)};
  const std::vector<std::string_view> many(3000, "xy");  // beyond one writev's 1024
  std::string whole;
  for (const std::string_view piece : pieces) whole.append(piece);
  for (const std::string_view piece : many) whole.append(piece);
  const KernelCopy copy(text);
  EXPECT_TRUE(copy.IsOpen());
  EXPECT_TRUE(copy.Holds(view.substr(5, 10)));
  EXPECT_FALSE(copy.Holds("<a>"));
  for (const KernelCopy* from : {static_cast<const KernelCopy*>(nullptr), &copy}) {
    OutputFile out(dir / "f");
    EXPECT_TRUE(out.Write(pieces, from) && out.Write(many, from) && out.Close());
    EXPECT_EQ(test_files::ReadFile(dir / "f"), whole) << (from ? "sent" : "from memory");
  }
  OutputFile null("/dev/null");
  EXPECT_TRUE(null.Write(pieces, &copy) && null.Close());
  OutputFile full("/dev/full");
  EXPECT_FALSE(full.Write(pieces, &copy));
}

TEST(PathsTest, FolderPartsAsWritten) {
  EXPECT_EQ(FolderOf("a/b/c.pov"), "a/b/");
  EXPECT_EQ(FolderOf("c.pov"), "");
  EXPECT_EQ(FolderOf("/c.pov"), "/");
  EXPECT_EQ(PathInFolder("", "c.pov"), "c.pov");
  EXPECT_EQ(PathInFolder("a", "c.pov"), "a/c.pov");
  EXPECT_EQ(PathInFolder("a/", "c.pov"), "a/c.pov");
  EXPECT_EQ(PathInFolder("a", "/c.pov"), "/c.pov");
}

// Every missing folder is made with 0777 less the umask; one there already
// is fine; a file in the way is no folder.
TEST(PathsTest, MakesMissingFolders) {
  TempDir dir;
  EXPECT_TRUE(MakeFolders(dir / "a/b//c/"));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  struct stat info {};
  ASSERT_EQ(::stat((dir / "a/b").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0777 & ~CurrentUmask());
  EXPECT_TRUE(MakeFolders(dir / "a/b"));
  EXPECT_TRUE(MakeFolders(""));
  dir.Write("file", "x");
  EXPECT_FALSE(MakeFolders(dir / "file"));
  EXPECT_FALSE(MakeFolders(dir / "file/below"));
}

// The umask read leaves it as it was.
TEST(UmaskTest, ReadsTheMaskAndLeavesIt) {
  const mode_t before = ::umask(027);
  EXPECT_EQ(CurrentUmask(), 027u);
  EXPECT_EQ(NewFileMode(), 0640u);
  EXPECT_EQ(::umask(before), 027u);
}

}  // namespace
}  // namespace suite
