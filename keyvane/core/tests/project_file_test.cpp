// The project file: its exact bytes, round trips and damaged files.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/project_file.h>
#include <keyvane/window.h>

#include "suite/testing/child_process.h"
#include "recording_window.h"
#include "suite/testing/test_files.h"

namespace keyvane {
namespace {

using suite::test_files::ReadFile;
using suite::test_files::TempDir;
using testing::Message;
using testing::RecordingWindow;
using Texts = std::vector<std::string>;
using namespace std::string_literals;

// Builds a variable from parallel lists, where frames[i] belongs to values[i]. The value "not
// stored" is a marker: it differs from the key values used here, so RoundTrip can show that a
// loaded variable takes its value from its first keyframe and not from this field.
AnimVariable Variable(const std::string& name, Texts frames, Texts values) {
  AnimVariable var;
  var.name = name;
  var.value = "not stored";
  var.keyFrames = std::move(frames);
  var.keyValues = std::move(values);
  return var;
}

// Four bytes, lowest first, whatever the byte order of the machine: 1200 is 0x4B0 and gives B0 04
// 00 00. The braces list single characters, so zero bytes stay in the string instead of ending it.
std::string U32(std::uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
          static_cast<char>(value >> 24)};
}

// One record as the file stores it: a tag byte, the length of the text in four bytes, then the
// text with no terminator. Record('\x02', "30") is 02, 02 00 00 00, '3', '0', so a record takes 5
// bytes more than its text.
std::string Record(char tag, const std::string& text) {
  return tag + U32(static_cast<std::uint32_t>(text.size())) + text;
}

// The fixed header, 10 + 20 + 10 + 256 + 4 + 4 + 20 = 324 bytes, with the variable count at
// offsets 296 to 299. The s suffix on the literals with zero bytes matters: as plain C strings
// they would end at the first zero and shift every later field.
std::string Header(std::uint32_t count) {
  return "Harnwicke\0"s +                                                // maker name, 10
         "Orrin K. Valdema\0\0\0\0"s +                                   // author name, 20
         "12 Dec 97\0"s +                                                // date, 10
         "This is the first file ever." + std::string(256 - 28, '\0') +  // comment, 256
         U32(count) +                                                    // variable count
         "\xEC\x51\xB8\x3D"s +                                           // 0.09
         "reserved" + std::string(12, '\0');                             // reserved, 20
}

// Keeps two separate documents, `doc` to write from and `loaded` to read into, each with its own
// recording window, so that nothing left over from the written document can make a read look
// right. Hand-made bytes go through Load; the expected bytes come from Header and Record,
// independently of the writer.
class ProjectFileTest : public ::testing::Test {
 protected:
  // A document loaded from `bytes` into `loaded`.
  bool Load(const std::string& bytes) {
    // Neither `loaded` nor the calls and messages recorded by `loadWindow` are reset here. A test
    // that loads more than once must clear what it checks between the loads.
    suite::test_files::WriteFile(dir / "in.kvd", bytes);
    return ReadProjectFile(loaded, dir / "in.kvd", loadWindow);
  }

  // Holds only if the test set loaded.sceneText to "before" and left the variables empty ahead of
  // the load. The calls are counted by name because a failed load does record its ShowMessage
  // calls; what must be absent is ShowLoadedDocument.
  void ExpectUnchanged(const std::string& context) {
    EXPECT_TRUE(loaded.variables.empty()) << context;
    EXPECT_EQ(loaded.sceneText, "before") << context;
    EXPECT_EQ(std::count(loadWindow.calls.begin(), loadWindow.calls.end(), "ShowLoadedDocument"), 0) << context;
  }

  // The order of these members matters: each window is constructed from the document declared just
  // above it, and members are initialised in the order of their declaration.
  TempDir dir;
  AnimDocument doc;
  RecordingWindow window{doc};
  AnimDocument loaded;
  RecordingWindow loadWindow{loaded};
};

// Long enough that its length does not fit in one byte: 1200 is written as B0 04 00 00, which
// shows the byte order of the length field.
const std::string kScene(1200, 's');

TEST_F(ProjectFileTest, ExactBytesOfTheExample) {
  doc.variables = {Variable("Rot", {"1", "30"}, {"0", "90"})};
  doc.openedTitle = "ball.pov";
  doc.sceneText = kScene;
  ASSERT_TRUE(WriteProjectFile(doc, dir / "ball.kvd", window));
  // Several literals are split after the length because a hex escape takes every hex digit that
  // follows it: "\x001" would be one character, and the b of "ball.pov" would be swallowed as
  // well. "Rot" needs no split, as R is no hex digit. Each keyframe is a tag 2 record followed by
  // its tag 3 value.
  const std::string expected = Header(1) + "\x01\x03\x00\x00\x00Rot"s +
                               "\x02\x01\x00\x00\x00"
                               "1"s +
                               "\x03\x01\x00\x00\x00"
                               "0"s +
                               "\x02\x02\x00\x00\x00"
                               "30"s +
                               "\x03\x02\x00\x00\x00"
                               "90"s +
                               "\x40\x08\x00\x00\x00"
                               "ball.pov"s +
                               "\x41\xB0\x04\x00\x00"s + kScene;
  EXPECT_EQ(ReadFile(dir / "ball.kvd"), expected);
  EXPECT_EQ(Header(0).size(), 324u);
  // A save that succeeds makes no call on the window.
  EXPECT_TRUE(window.calls.empty());
}

TEST_F(ProjectFileTest, RoundTrip) {
  // Awkward but valid content: a name of 300 characters, whose length needs a second byte (2C 01),
  // an empty name, and a value with a trailing semicolon that must come back as it was.
  const std::string longName(300, 'n');
  doc.variables = {Variable("Pos", {"1", "25"}, {"<1,2,3>;", "<4,5,6>"}), Variable("", {"1"}, {"\"x\""}),
                   Variable(longName, {"1"}, {std::string(1000, 'v')})};
  doc.openedTitle = "scene.pov";
  // The zero byte and the 0xFF check that the text is carried by its length and as raw bytes;
  // reading it as a C string would stop after the first line.
  doc.sceneText = "#declare Pos = <1,2,3>;\n\0binary\xff"s;
  ASSERT_TRUE(WriteProjectFile(doc, dir / "p.kvd", window));
  loaded.sceneText = "before";
  ASSERT_TRUE(ReadProjectFile(loaded, dir / "p.kvd", loadWindow));
  EXPECT_EQ(loadWindow.calls, Texts{"ShowLoadedDocument"});
  ASSERT_EQ(loaded.variables.size(), doc.variables.size());
  for (std::size_t i = 0; i < doc.variables.size(); ++i) {
    EXPECT_EQ(loaded.variables[i].name, doc.variables[i].name);
    EXPECT_EQ(loaded.variables[i].keyFrames, doc.variables[i].keyFrames);
    EXPECT_EQ(loaded.variables[i].keyValues, doc.variables[i].keyValues);
    // A restored variable starts from its base value, its first keyframe's.
    EXPECT_EQ(loaded.variables[i].value, doc.variables[i].keyValues.front());
  }
  EXPECT_EQ(loaded.sceneText, doc.sceneText);
  // A load that brings variables selects the first of them.
  EXPECT_EQ(loaded.currentVariable, std::optional<std::size_t>(0));
}

TEST_F(ProjectFileTest, EmptyDocument) {
  ASSERT_TRUE(WriteProjectFile(doc, dir / "e.kvd", window));
  // Both scene records are written even when their texts are empty, as five bytes each, so the
  // smallest project has 324 + 10 = 334 bytes.
  EXPECT_EQ(ReadFile(dir / "e.kvd"), Header(0) + Record('\x40', "") + Record('\x41', ""));
  // Set beforehand so that the empty text found after the load must have come from the file.
  loaded.sceneText = "before";
  ASSERT_TRUE(ReadProjectFile(loaded, dir / "e.kvd", loadWindow));
  EXPECT_TRUE(loaded.variables.empty());
  EXPECT_EQ(loaded.sceneText, "");
  EXPECT_TRUE(loadWindow.messages.empty());
}

TEST_F(ProjectFileTest, HeaderTextsAreIgnored) {
  std::string bytes = Header(1) + Record('\x01', "A") + Record('\x02', "1") + Record('\x03', "2") +
                      Record('\x40', "a.pov") + Record('\x41', "scene");
  // Overwrites the whole header except the count at 296 to 299, including the four bytes of 0.09
  // and the reserved field. The load must still succeed without a message, so the count is the one
  // header field that affects it.
  for (std::size_t i = 0; i < 324; ++i) {
    if (i < 296 || i >= 300) bytes[i] = 'x';
  }
  ASSERT_TRUE(Load(bytes));
  ASSERT_EQ(loaded.variables.size(), 1u);
  EXPECT_EQ(loaded.variables[0].keyValues, Texts{"2"});
  EXPECT_EQ(loaded.sceneText, "scene");
  EXPECT_TRUE(loadWindow.messages.empty());
}

// Cut anywhere, the file fails to load with one message and the document as
// it was; never a crash, never a loop.
TEST_F(ProjectFileTest, TruncatedAtEveryOffset) {
  // Every motion is linear and no timing is set, so the scene text is the last record of the file.
  // The test depends on this: a cut inside a motion record after the scene text still loads, with
  // a message, as DamagedMotionRecordsAreReportedAndPassedOver shows.
  doc.variables = {Variable("Pos", {"1", "25"}, {"<1,2,3>", "<4,5,6>"}), Variable("S", {"1"}, {"\"a\""})};
  doc.openedTitle = "scene.pov";
  doc.sceneText = "#declare Pos = <1,2,3>\n";
  ASSERT_TRUE(WriteProjectFile(doc, dir / "full.kvd", window));
  const std::string full = ReadFile(dir / "full.kvd");
  for (std::size_t size = 0; size < full.size(); ++size) {
    // Each round starts from an empty document and empty logs; otherwise the count of one message
    // per cut would add up over the rounds.
    loaded = {};
    loaded.sceneText = "before";
    loadWindow.calls.clear();
    loadWindow.messages.clear();
    EXPECT_FALSE(Load(full.substr(0, size))) << size;
    ExpectUnchanged("cut at " + std::to_string(size));
    ASSERT_EQ(loadWindow.messages.size(), 1u) << size;
    EXPECT_EQ(loadWindow.messages[0].caption, "File Read Error");
    EXPECT_EQ(loadWindow.messages[0].icon, MessageIcon::Warning);
  }
  // The last round leaves out just the final byte, so the length of the scene record promises one
  // byte more than the file holds.
  EXPECT_EQ(loadWindow.messages[0].text, "Error Record Length Beyond End Of File.") << "cut in the scene text";
}

TEST_F(ProjectFileTest, AbsurdLengthsAndCounts) {
  loaded.sceneText = "before";
  const std::string tail = Record('\x40', "a") + Record('\x41', "b");
  // The name claims 4294967295 bytes while only a few follow. The length has to be checked against
  // the rest of the file before it is used.
  EXPECT_FALSE(Load(Header(1) + "\x01"s + U32(0xFFFFFFFF) + "A" + tail));
  EXPECT_EQ(
      loadWindow.messages,
      (std::vector<Message>{{"Error Record Length Beyond End Of File.", "File Read Error", MessageIcon::Warning}}));
  ExpectUnchanged("absurd length");

  loadWindow.messages.clear();
  // The count promises far more variables than there are records, so the reader runs out of file.
  // Only the last message is examined, because reports of damaged records may come before the one
  // for the failure.
  EXPECT_FALSE(Load(Header(0xFFFFFFFF) + Record('\x01', "A") + tail));
  ExpectUnchanged("absurd count");
  EXPECT_EQ(loadWindow.messages.back().caption, "File Read Error");

  loadWindow.messages.clear();
  // Ends right after the count, 24 bytes short of a full header.
  EXPECT_FALSE(Load(Header(1).substr(0, 300)));
  EXPECT_EQ(loadWindow.messages.back().text, "Error Unexpected End Of File.");
}

// Codes 2 and 3 go on; an entry left without its partner is dropped.
TEST_F(ProjectFileTest, UnpairedKeyframeRecords) {
  // The reader expects key and value in turn, and a wrong tag costs one byte. After the pair "1",
  // "v1" the 05 stands where a key should be (first message), so "lonely value" has no key and is
  // dropped. Then key "5" is read, but 09 stands where its value should be (second message), and
  // "5" is dropped. The next record starts B.
  ASSERT_TRUE(Load(Header(2) + Record('\x01', "A") + Record('\x02', "1") + Record('\x03', "v1") + "\x05" +
                   Record('\x03', "lonely value") + Record('\x02', "5") + "\x09" + Record('\x01', "B") +
                   Record('\x02', "1") + Record('\x03', "w") + Record('\x40', "") + Record('\x41', "scene")));
  EXPECT_EQ(loadWindow.messages,
            (std::vector<Message>{{"Error Reading Key.", "File Read Error", MessageIcon::Warning},
                                  {"Error Reading Key value.", "File Read Error", MessageIcon::Warning}}));
  ASSERT_EQ(loaded.variables.size(), 2u);
  EXPECT_EQ(loaded.variables[0].keyFrames, Texts{"1"});
  EXPECT_EQ(loaded.variables[0].keyValues, Texts{"v1"});
  EXPECT_EQ(loaded.variables[1].keyValues, Texts{"w"});
  EXPECT_EQ(loaded.sceneText, "scene");
}

// A file of junk is one box per kind of damage and one count, not a box
// per stray byte; a second load counts afresh.
TEST_F(ProjectFileTest, DamagedRecordsAreReportedOncePerLoad) {
  // Each stray byte fails in turn as a key and as a value, so 20000 bytes make 10000 errors of
  // each kind. The first of each is shown, which leaves 20000 - 2 = 19998 for the closing count.
  const std::string junk(20000, '\x07');
  const std::string file = Header(1) + Record('\x01', "A") + Record('\x02', "1") + Record('\x03', "v") + junk +
                           Record('\x40', "") + Record('\x41', "scene");
  const std::vector<Message> expected = {
      {"Error Reading Key.", "File Read Error", MessageIcon::Warning},
      {"Error Reading Key value.", "File Read Error", MessageIcon::Warning},
      {"19998 more damaged records were dropped.", "File Read Error", MessageIcon::Warning}};
  for (int load = 0; load < 2; ++load) {
    // The same fixture loads the file twice, so a count carried over from the first load would
    // show up in the second.
    loaded = AnimDocument();
    loadWindow.messages.clear();
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(loadWindow.messages, expected) << "load " << load;
    ASSERT_EQ(loaded.variables.size(), 1u);
    EXPECT_EQ(loaded.variables[0].keyValues, Texts{"v"});
    EXPECT_EQ(loaded.sceneText, "scene");
  }
  // A load that then fails shows the count before the failure.
  loadWindow.messages.clear();
  // Five stray bytes: one key error and one value error are shown, three are counted, and then the
  // file ends before the scene records.
  EXPECT_FALSE(Load(Header(1) + Record('\x01', "A") + "\x07\x07\x07\x07\x07"));
  EXPECT_EQ(loadWindow.messages,
            (std::vector<Message>{{"Error Reading Key.", "File Read Error", MessageIcon::Warning},
                                  {"Error Reading Key value.", "File Read Error", MessageIcon::Warning},
                                  {"3 more damaged records were dropped.", "File Read Error", MessageIcon::Warning},
                                  {"Error Unexpected End Of File.", "File Read Error", MessageIcon::Warning}}));
}

TEST_F(ProjectFileTest, MisplacedSceneRecords) {
  loaded.sceneText = "before";
  // Not 0x40 after the variables: reported, and the next byte is the 0x41 tag.
  ASSERT_TRUE(Load(Header(0) + "\x07" + Record('\x41', "scene")));
  EXPECT_EQ(loadWindow.messages,
            (std::vector<Message>{{"Error Original Scene Name.", "File Read Error", MessageIcon::Warning}}));
  EXPECT_EQ(loaded.sceneText, "scene");

  loadWindow.messages.clear();
  loaded.sceneText = "before";
  // The title record is fine, but a stray byte stands in place of the 0x41 tag. The load still
  // succeeds and shows the document, yet without scene data the previous scene text stays.
  ASSERT_TRUE(Load(Header(0) + Record('\x40', "") + "\x07"));
  EXPECT_EQ(loadWindow.messages,
            (std::vector<Message>{{"Error Original Scene Data.", "File Read Error", MessageIcon::Warning}}));
  EXPECT_EQ(loaded.sceneText, "before");
  EXPECT_EQ(loadWindow.calls.back(), "ShowLoadedDocument");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAllocationFailsAsBadAlloc = false;  // AddressSanitizer reports it and ends the process
#else
// A plain build throws std::bad_alloc when memory runs out, which the reader can turn into a
// message.
constexpr bool kAllocationFailsAsBadAlloc = true;
#endif

// No room for a scene text of 4 GiB (a sparse file, a limited address
// space): the load fails and leaves the document as it was, open.
TEST_F(ProjectFileTest, NoRoomForTheSceneLeavesTheDocument) {
  if (!kAllocationFailsAsBadAlloc) GTEST_SKIP() << "a failed allocation ends a sanitizer build";
  const std::string path = dir / "huge.kvd";
  suite::test_files::WriteFile(path, Header(0) + Record('\x40', "") + "\x41" + U32(0xFFFFFFFFu));
  // Header, empty title record, then tag and length of the scene record, then as many bytes as
  // that length claims. Extending the file by truncate leaves a hole, so it takes hardly any disk
  // space, while the length does fit in the file. The load therefore gets past the check for a
  // length beyond the end and fails at the allocation.
  ASSERT_EQ(::truncate(path.c_str(), 324 + 5 + 5 + 0xFFFFFFFFll), 0);
  loaded.variables = {Variable("Kept", {"1"}, {"2"})};
  loaded.sceneText = "before";
  // Runs in a child process so that the limit on the address space does not stay on the test
  // program. What the child changes in memory is not visible to the parent, so the checks are made
  // inside and come back as a number: 3 no limit set, 2 the load succeeded, 1 a wrong message or a
  // changed document, 0 as expected.
  const int status = suite::test_process::RunInChild([&] {
    // 1 GiB, well below the nearly 4 GiB that the scene text asks for.
    const rlimit limit{1ul << 30, 1ul << 30};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    if (ReadProjectFile(loaded, path, loadWindow)) return 2;
    const std::vector<Message> expected = {
        {"Error Allocating Memory For Scene Data.", "File Read Error", MessageIcon::Warning}};
    const bool unchanged = loaded.variables.size() == 1 && loaded.sceneText == "before";
    // The message must be the only call, so the window was not told to close or show anything.
    const bool notClosed = loadWindow.calls == Texts{"ShowMessage " + expected.front().text};
    return loadWindow.messages == expected && notClosed && unchanged ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ProjectFileTest, MissingFile) {
  // A file that cannot be opened has the caption "File Error", unlike the "File Read Error" used
  // for damaged contents.
  EXPECT_FALSE(ReadProjectFile(loaded, dir / "none.kvd", loadWindow));
  EXPECT_EQ(loadWindow.messages, (std::vector<Message>{{"Error Opening File", "File Error", MessageIcon::Warning}}));
}

TEST_F(ProjectFileTest, FileThatCannotBeCreated) {
  // The folder "nowhere" does not exist, and the writer does not create it.
  EXPECT_FALSE(WriteProjectFile(doc, dir / "nowhere/p.kvd", window));
  EXPECT_EQ(window.messages, (std::vector<Message>{{"Error Creating File", "I/O Error", MessageIcon::Warning}}));
}

// What the user may not write is not replaced (the folder would allow it):
// the save fails as a file that cannot be created, and the file stays.
TEST_F(ProjectFileTest, ReadOnlyProjectIsNotReplaced) {
  const std::string target = dir / "p.kvd";
  ASSERT_TRUE(WriteProjectFile(doc, target, window));
  const std::string earlier = ReadFile(target);
  ::chmod(target.c_str(), 0444);
  ::chmod(dir.path().c_str(), 0777);
  // Differs from what was saved, so a save that got through would change the bytes compared below.
  doc.sceneText = "changed";
  const int status = suite::test_process::RunInChild([&] {
    // Root may write to a file whatever its mode, so under root the 0444 would prove nothing. The
    // folder was opened to everyone above, which leaves the mode of the file as the reason for the
    // refusal. Exit status 2 means the rights could not be dropped.
    if (!suite::test_process::DropRootRights()) return 2;
    RecordingWindow child(doc);
    const bool saved = WriteProjectFile(doc, target, child);
    const std::vector<Message> expected = {{"Error Creating File", "I/O Error", MessageIcon::Warning}};
    return !saved && child.messages == expected ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(target), earlier);
  // The refused save left no second file in the folder.
  EXPECT_EQ(suite::test_files::ListFolder(dir.path()), Texts{"p.kvd"});

  window.messages.clear();
  EXPECT_FALSE(WriteProjectFile(doc, dir.path().string(), window)) << "a folder is no project file";
  EXPECT_EQ(window.messages, (std::vector<Message>{{"Error Creating File", "I/O Error", MessageIcon::Warning}}));
}

// A save to a link replaces the file it leads to; the link stays.
TEST_F(ProjectFileTest, SaveThroughALinkKeepsTheLink) {
  std::filesystem::create_directory(dir / "real");
  const std::string real = dir / "real/p.kvd";
  suite::test_files::WriteFile(real, "earlier");
  std::filesystem::create_symlink(real, dir / "link.kvd");
  ASSERT_TRUE(WriteProjectFile(doc, dir / "link.kvd", window));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.kvd"));
  EXPECT_EQ(ReadFile(real), Header(0) + Record('\x40', "") + Record('\x41', ""));
  // The listing is of the folder the link leads to: the save leaves nothing but the project there.
  EXPECT_EQ(suite::test_files::ListFolder(dir / "real"), Texts{"p.kvd"});
}

// A save that fails partway leaves the earlier file as it was and no
// temporary file behind.
TEST_F(ProjectFileTest, FailedSaveKeepsTheEarlierFile) {
  const std::string target = dir / "save/p.kvd";
  // A folder of its own, so that the listing at the end sees only what the save leaves behind; the
  // messages file is written outside it.
  std::filesystem::create_directory(dir / "save");
  ASSERT_TRUE(WriteProjectFile(doc, target, window));
  const std::string earlier = ReadFile(target);
  // 64 KiB of scene text against a limit of 4096 bytes per file: the file can be created, but
  // writing it fails partway.
  doc.sceneText.assign(64 * 1024, 's');
  const std::string messagesPath = dir / "messages";
  // The child's window lives in the child's memory, so its messages reach the parent through a
  // file. The limit is raised to 1 MiB before that file is written.
  const int status = suite::test_process::RunInChild([&] {
    suite::test_process::LimitFileSize(4096);
    RecordingWindow child(doc);
    const bool saved = WriteProjectFile(doc, target, child);
    std::string record;
    for (const Message& message : child.messages) record += message.text + "|" + message.caption + "\n";
    suite::test_process::LimitFileSize(1 << 20);
    suite::test_files::WriteFile(messagesPath, record);
    return saved ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(messagesPath), "Error Writing File|I/O Error\n");
  EXPECT_EQ(ReadFile(target), earlier);
  EXPECT_EQ(suite::test_files::ListFolder(dir / "save"), Texts{"p.kvd"});
}

}  // namespace
}  // namespace keyvane

namespace keyvane {
namespace {

// Each motion other than linear is a record of its own after the scene text,
// where a reader that knows only the records before it has stopped.
TEST_F(ProjectFileTest, MotionsRoundTripAfterTheSceneText) {
  // A and E stay linear at the two ends, so the records must name their variable by number and
  // cannot rely on position.
  doc.variables = {Variable("A", {"1", "9"}, {"0", "1"}), Variable("B", {"1"}, {"<0,0,0>"}),
                   Variable("C", {"1"}, {"rgb 1"}), Variable("D", {"1"}, {"\"d\""}), Variable("E", {"1"}, {"2"})};
  doc.openedTitle = "scene.pov";
  doc.sceneText = "scene";
  ASSERT_TRUE(WriteProjectFile(doc, dir / "linear.kvd", window));
  doc.variables[1].motion = Motion::Ease;
  doc.variables[2].motion = Motion::Smooth;
  doc.variables[3].motion = Motion::Hold;
  ASSERT_TRUE(WriteProjectFile(doc, dir / "motions.kvd", window));
  const std::string linear = ReadFile(dir / "linear.kvd");
  // The text of a motion record is the number of the variable, counted from 1, a space and the
  // name of the motion: variables[1] gives "2 ease". Everything before these records is byte for
  // byte the file with linear motions.
  EXPECT_EQ(ReadFile(dir / "motions.kvd"),
            linear + Record('\x04', "2 ease") + Record('\x04', "3 smooth") + Record('\x04', "4 hold"));

  ASSERT_TRUE(ReadProjectFile(loaded, dir / "motions.kvd", loadWindow));
  EXPECT_TRUE(loadWindow.messages.empty());
  ASSERT_EQ(loaded.variables.size(), 5u);
  const std::vector<Motion> expected = {Motion::Linear, Motion::Ease, Motion::Smooth, Motion::Hold, Motion::Linear};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(loaded.variables[i].motion, expected[i]) << loaded.variables[i].name;
  }
  EXPECT_EQ(loaded.sceneText, "scene");
}

// A file written before motions existed, or with every variable linear,
// reads as linear.
TEST_F(ProjectFileTest, ProjectWithoutMotionsReadsAsLinear) {
  ASSERT_TRUE(Load(Header(1) + Record('\x01', "Pos") + Record('\x02', "1") + Record('\x03', "<0,0,0>") +
                   Record('\x02', "9") + Record('\x03', "<1,1,1>") + Record('\x40', "s.pov") + Record('\x41', "s")));
  ASSERT_EQ(loaded.variables.size(), 1u);
  EXPECT_EQ(loaded.variables[0].motion, Motion::Linear);
  EXPECT_TRUE(loadWindow.messages.empty());
}

TEST_F(ProjectFileTest, DamagedMotionRecordsAreReportedAndPassedOver) {
  const std::string project = Header(2) + Record('\x01', "A") + Record('\x02', "1") + Record('\x03', "0") +
                              Record('\x01', "B") + Record('\x02', "1") + Record('\x03', "0") + Record('\x40', "") +
                              Record('\x41', "s");
  // Whatever the damage, the load succeeds with exactly this one message.
  const Message damaged{"Error Reading Motion.", "File Read Error", MessageIcon::Warning};
  struct Case {
    std::string after;            // what follows the scene text
    std::vector<Motion> motions;  // of A and B
  };
  // In turn: number 3 with only two variables, after which "2 hold" still applies; number 0,
  // though counting starts at 1; an unknown motion; a leading zero; a stray byte after a good
  // record, whose motion is kept; and a record cut within its length field, with the tag and three
  // of the four length bytes.
  for (const Case& c : {Case{Record('\x04', "3 ease") + Record('\x04', "2 hold"), {Motion::Linear, Motion::Hold}},
                        Case{Record('\x04', "0 ease"), {Motion::Linear, Motion::Linear}},
                        Case{Record('\x04', "1 wobble"), {Motion::Linear, Motion::Linear}},
                        Case{Record('\x04', "01 ease"), {Motion::Linear, Motion::Linear}},
                        Case{Record('\x04', "1 smooth") + "\x07", {Motion::Smooth, Motion::Linear}},
                        Case{Record('\x04', "1 ease").substr(0, 4), {Motion::Linear, Motion::Linear}}}) {
    loaded = {};
    loadWindow.messages.clear();
    ASSERT_TRUE(Load(project + c.after)) << c.after;
    EXPECT_EQ(loadWindow.messages, std::vector<Message>{damaged}) << c.after;
    ASSERT_EQ(loaded.variables.size(), 2u);
    EXPECT_EQ(loaded.variables[0].motion, c.motions[0]) << c.after;
    EXPECT_EQ(loaded.variables[1].motion, c.motions[1]) << c.after;
    EXPECT_EQ(loaded.sceneText, "s");
  }
}

// The animation base is one record after the motions, written only when a
// rate or a length is set; read back, it sets the frame count as the fields
// do.
TEST_F(ProjectFileTest, TimingRoundTripsAfterTheMotions) {
  doc.variables = {Variable("A", {"1", "9"}, {"0", "1"})};
  doc.variables[0].motion = Motion::Ease;
  doc.openedTitle = "scene.pov";
  doc.sceneText = "scene";
  ASSERT_TRUE(WriteProjectFile(doc, dir / "plain.kvd", window));
  // 29.97 has no exact binary form, yet it must be written in this short form and read back as the
  // same double.
  doc.framesPerSecond = 29.97;
  doc.seconds = 2.5;
  ASSERT_TRUE(WriteProjectFile(doc, dir / "timed.kvd", window));
  const std::string plain = ReadFile(dir / "plain.kvd");
  EXPECT_TRUE(plain.ends_with("scene" + Record('\x04', "1 ease"))) << "no timing record unless set";
  EXPECT_EQ(ReadFile(dir / "timed.kvd"), plain + Record('\x05', "29.97 2.5"));

  // A value that the timing must replace: 29.97 * 2.5 = 74.925, which becomes 75 whole frames.
  loaded.frameCount = 7;
  ASSERT_TRUE(ReadProjectFile(loaded, dir / "timed.kvd", loadWindow));
  EXPECT_TRUE(loadWindow.messages.empty());
  EXPECT_EQ(loaded.framesPerSecond, 29.97);
  EXPECT_EQ(loaded.seconds, 2.5);
  EXPECT_EQ(loaded.frameCount, 75u);
  EXPECT_EQ(loaded.variables.at(0).motion, Motion::Ease);
  // The title is part of the written bytes, so it has to match the first document's before the two
  // files are compared.
  loaded.openedTitle = "scene.pov";
  ASSERT_TRUE(WriteProjectFile(loaded, dir / "again.kvd", window));
  EXPECT_EQ(ReadFile(dir / "again.kvd"), ReadFile(dir / "timed.kvd"));
}

// A project of today, without the record, leaves the base and the frame
// count as they were and is written back byte for byte; a damaged record is
// reported and passed over.
TEST_F(ProjectFileTest, AProjectWithoutTimingReadsAsToday) {
  const std::string today = Header(1) + Record('\x01', "A") + Record('\x02', "1") + Record('\x03', "0") +
                            Record('\x40', "s.pov") + Record('\x41', "s");
  loaded.frameCount = 7;
  ASSERT_TRUE(Load(today));
  EXPECT_TRUE(loadWindow.messages.empty());
  // A rate of 0 means that none is set, and then the frame count of 7 stays.
  EXPECT_EQ(loaded.framesPerSecond, 0);
  EXPECT_EQ(loaded.frameCount, 7u);
  loaded.openedTitle = "s.pov";
  ASSERT_TRUE(WriteProjectFile(loaded, dir / "out.kvd", window));
  EXPECT_EQ(ReadFile(dir / "out.kvd"), today);

  const Message damaged{"Error Reading Timing.", "File Read Error", MessageIcon::Warning};
  // A timing text is two plain numbers with one space between them. Refused are a missing length,
  // a word, two spaces, a negative rate and an exponent.
  for (const std::string& text : {"29.97"s, "x 2"s, "29.97  2"s, "-1 2"s, "1e3 2"s}) {
    loaded = {};
    loadWindow.messages.clear();
    // The motion record follows the timing here, the reverse of the order in which they are
    // written; the reader accepts both, and the damaged record before it does not stop it.
    ASSERT_TRUE(Load(today + Record('\x05', text) + Record('\x04', "1 hold"))) << text;
    EXPECT_EQ(loadWindow.messages, std::vector<Message>{damaged}) << text;
    EXPECT_EQ(loaded.framesPerSecond, 0) << text;
    EXPECT_EQ(loaded.variables.at(0).motion, Motion::Hold) << "records after it are read";
  }
}

}  // namespace
}  // namespace keyvane
