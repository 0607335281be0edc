// The editing core: Undo and Redo over whole steps, the frame count of a
// decimal rate and length, and a curve's dragged number put into its text.
#include <gtest/gtest.h>

#include <keyvane/curve.h>
#include <keyvane/document.h>
#include <keyvane/edit_history.h>
#include <keyvane/timing.h>

namespace keyvane {
namespace {

using Texts = std::vector<std::string>;

// Starts with a single keyframe at frame 1. The motion is left at its default, which the undo test
// expects to be Linear.
AnimDocument OneVariable() {
  AnimDocument doc;
  doc.variables.push_back({"A", "0", {"1"}, {"0"}});
  return doc;
}

// Record is called before each change, so that the step holds the state to return to. The states
// run: one keyframe, two keyframes, the same with Hold (saved), then one keyframe again. Three
// undos walk back to the start, and two redos land on the saved state with the deletion still
// undone.
TEST(EditHistoryTest, StepsBackAndForthAndKnowsTheSavedState) {
  AnimDocument doc = OneVariable();
  EditHistory history;
  history.Clear();
  EXPECT_FALSE(history.Changed());
  history.Record(doc, 0);
  ASSERT_TRUE(InsertKeyframe(doc.variables[0], "5", "1"));
  history.Record(doc, 0);
  doc.variables[0].motion = Motion::Hold;
  history.MarkSaved();
  history.Record(doc, 0);
  // The delete answers a refusal, so an empty answer means that the keyframe is gone.
  ASSERT_FALSE(DeleteKeyframe(doc.variables[0], 1));
  EXPECT_TRUE(history.Changed());

  EXPECT_EQ(history.Undo(doc), std::optional<std::size_t>(0));
  EXPECT_EQ(doc.variables[0].keyFrames, (Texts{"1", "5"}));
  EXPECT_FALSE(history.Changed()) << "back at the saved state";
  history.Undo(doc);
  EXPECT_EQ(doc.variables[0].motion, Motion::Linear);
  history.Undo(doc);
  EXPECT_EQ(doc.variables[0].keyFrames, Texts{"1"});
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.Undo(doc), std::nullopt);
  history.Redo(doc);
  history.Redo(doc);
  EXPECT_EQ(doc.variables[0].motion, Motion::Hold);
  EXPECT_FALSE(history.Changed());
  history.Record(doc, 0);  // a new change drops the step still undone
  EXPECT_FALSE(history.CanRedo());
  EXPECT_TRUE(history.Changed());
}

// Refused edits must leave the keyframes as they were, since the later checks build on them.
// Moving the middle keyframe from frame 5 to 12 passes the one at 9, so it is sorted in again and
// its new position is 2.
TEST(KeyEditTest, MovesAndDeletesAsTheDialogAllows) {
  AnimVariable var{"A", "0;", {"1", "5", "9"}, {"0;", "1", "2"}};
  EXPECT_EQ(MoveKeyframe(var, 1, "9", "1").refusal, KeyEditRefusal::FrameTaken);
  EXPECT_EQ(MoveKeyframe(var, 0, "3", "0").refusal, KeyEditRefusal::FirstFrame);
  EXPECT_EQ(MoveKeyframe(var, 2, "0", "2").refusal, KeyEditRefusal::NoPredecessor);
  EXPECT_EQ(MoveKeyframe(var, 1, "12", "7").position, std::optional<std::size_t>(2));
  EXPECT_EQ(var.keyFrames, (Texts{"1", "9", "12"}));
  EXPECT_EQ(var.keyValues, (Texts{"0;", "2", "7"}));
  EXPECT_EQ(MoveKeyframe(var, 0, "1", "4").position, std::optional<std::size_t>(0));
  EXPECT_EQ(var.keyValues.front(), "4;") << "frame 1 keeps its statement end";
  EXPECT_EQ(var.value, "4;");
  EXPECT_EQ(DeleteKeyframe(var, 0), KeyEditRefusal::FirstFrame);
  EXPECT_EQ(DeleteKeyframe(var, 3), KeyEditRefusal::NotThere);
  EXPECT_EQ(DeleteKeyframe(var, 1), std::nullopt);
  EXPECT_EQ(var.keyFrames, (Texts{"1", "12"}));
}

// Halves go up: 0.1 x 5 = 0.5 gives 1 frame. Rounding happens once: 0.5 x 0.99 = 0.495 gives 0,
// though 0.50 would give 1. 65536 x 65537 exceeds 32 bits and gives no count.
TEST(TimingTest, TotalFramesRoundsTheDecimalProductHalfUp) {
  struct Case {
    const char* rate;
    const char* seconds;
    std::optional<std::uint32_t> frames;
  };
  for (const Case& c :
       {Case{"29.97", "2.5", 75}, Case{"29.97", "2", 60}, Case{"23.976", "10", 240}, Case{"0.5", "1", 1},
        Case{"0.5", "0.99", 0}, Case{"2.5", "0.3", 1}, Case{"0.1", "5", 1}, Case{"25", "4", 100},
        Case{"65536", "65537", std::nullopt}, Case{"4294967295", "1", 4294967295u}, Case{"1.5", "0", 0}}) {
    const double rate = *ParseTimingNumber(c.rate);
    const double seconds = *ParseTimingNumber(c.seconds);
    EXPECT_EQ(TotalFrames(rate, seconds), c.frames) << c.rate << " x " << c.seconds;
    EXPECT_EQ(TimingText(rate), c.rate);
  }
  // 4294967296 is one more than the largest number accepted above.
  for (const char* refused : {"", ".", "1.2.3", "-1", "1e3", "29,97", "4294967296", "0x10"}) {
    EXPECT_EQ(ParseTimingNumber(refused), std::nullopt) << refused;
  }
  EXPECT_EQ(ParseTimingNumber(" 2. "), 2.0);
  EXPECT_EQ(ParseTimingNumber(".5"), 0.5);
}

// The line counts the numbers of the text from 0. A sign or exponent belongs to its number, so
// -3e2 is replaced whole, while the text around it stays. A line without a number gives nothing.
TEST(ReplaceCurveNumberTest, PutsTheDraggedNumberInPlaceOfItsOwn) {
  struct Case {
    const char* text;
    std::size_t line;
    std::optional<std::string> replaced;
  };
  for (const Case& c :
       {Case{"700", 0, "4.5"}, Case{"700; // deg", 0, "4.5; // deg"}, Case{"<1, 2.5, -3>;", 1, "<1, 4.5, -3>;"},
        Case{"<1,2,-3e2>", 2, "<1,2,4.5>"}, Case{"rgb <1, 0.5, 0>", 1, "rgb <1, 4.5, 0>"},
        Case{"x*-2 + 1", 0, "x*4.5 + 1"}, Case{"<1,2,3>", 3, std::nullopt}, Case{"\"text\"", 0, std::nullopt}}) {
    EXPECT_EQ(ReplaceCurveNumber(c.text, c.line, "4.5"), c.replaced) << c.text;
  }
}

}  // namespace
}  // namespace keyvane
