// RECT over pinned selections: per-line rectangles, moved pieces, Word pins.
#include "commands/rect.h"

#include <climits>

#include "ax/pinned_selection.h"
#include "commands/commands_fixture.h"
#include "commands/get.h"

namespace mh::commands {
namespace {

class RectTest : public CommandsTest {
 protected:
  std::string rect(int64_t start, int64_t length, const std::string& expected = "") {
    handleRect(p(), s(), "r", start, length, expected.empty() ? "" : b64(expected));
    return lastResponse();
  }
};

TEST_F(RectTest, ThreeWrappedLinesGiveThreeRectangles) {
  // Wrapped at 10 columns: "aaaaaaaaa " / "bbbbbbbbb " / "ccccccccc".
  editor().window().textArea("aaaaaaaaa bbbbbbbbb ccccccccc").wrap(10).select(3, 23).focus();
  handleGet(p(), s(), "1", false, true);
  ASSERT_EQ(s().pin().pinnedText, "aaaaaa bbbbbbbbb cccccc");
  EXPECT_EQ(rect(0, 23), "RC:r;124,100,56,16|100,116,80,16|100,132,48,16;501");
  EXPECT_EQ(rect(7, 3, "bbb"), "RC:r;100,116,24,16;501");
}

TEST_F(RectTest, MovedPieceIsFoundAtItsFirstOccurrence) {
  editor().window().textArea("one two three two").select(0, 17).focus();
  handleGet(p(), s(), "1", false, true);
  // "two" is not at 8 any more: its first occurrence, at 4, is measured.
  EXPECT_EQ(rect(8, 3, "two"), "RC:r;132,100,24,16;501");
  EXPECT_EQ(rect(8, 3, "four"), "RC:r;;501");
  // One past the end is never searched, even though "two" occurs.
  EXPECT_EQ(rect(15, 3, "two"), "RC:r;;501");
}

TEST_F(RectTest, AnEditedTextGivesNoRectanglesOverOtherWords) {
  auto field = editor().window().textArea("The quick brown fox").select(0, 19).focus();
  handleGet(p(), s(), "1", false, true);
  EXPECT_NE(rect(4, 5, "quick"), "RC:r;;501");
  {
    std::lock_guard lock(desktop().mutex);
    field.element().text = u"Yes The quick brown fox";
  }
  EXPECT_EQ(rect(4, 5, "quick"), "RC:r;;501");  // "The q" is there now
  EXPECT_NE(rect(4, 5), "RC:r;;501");           // nothing to check without the text
}

TEST_F(RectTest, CarriageReturnsAreIgnoredWhenComparingInPlace) {
  editor().window().textArea("a\r\nb").select(0, 4).focus();
  handleGet(p(), s(), "1", false, true);
  handleRect(p(), s(), "r", 0, 4, b64("a\nb"));
  EXPECT_NE(lastResponse(), "RC:r;;501");
}

TEST_F(RectTest, NothingPinnedOrNothingAskedGivesNoRectangles) {
  editor().window().textArea("hello").select(0, 5).focus();
  EXPECT_EQ(rect(0, 5), "RC:r;;501");  // no GETPIN yet
  handleGet(p(), s(), "1", false, true);
  EXPECT_EQ(rect(0, 0), "RC:r;;501");
  EXPECT_EQ(rect(0, -3), "RC:r;;501");
  EXPECT_EQ(rect(-1, 2), "RC:r;;501");
  EXPECT_EQ(rect(LLONG_MAX, 1), "RC:r;;501");
  EXPECT_EQ(rect(2, LLONG_MAX), "RC:r;;501");
  EXPECT_EQ(rect(LLONG_MIN, LLONG_MAX), "RC:r;;501");
}

TEST_F(RectTest, SecondFieldFollowsTheApplicationInFrontNow) {
  editor().window().textArea("hello").select(0, 5).focus();
  handleGet(p(), s(), "1", false, true);
  front(502, "com.example.other", "Other");
  EXPECT_EQ(rect(0, 5), "RC:r;100,100,40,16;502");
}

TEST_F(RectTest, WordPinSelectsThePieceInTheDocumentOnce) {
  ax.app(900);
  front(900, "com.microsoft.Word", "Microsoft Word");
  auto& word = desktop().model.office.word[900];
  word.document->text = u"the cat sat";
  word.document->selectionStart = 4;
  word.document->selectionEnd = 11;
  handleGet(p(), s(), "1", false, true);
  EXPECT_EQ(lastResponse(), "OK:1;" + b64("cat sat") + ";;;1;Microsoft Word;900;1;");
  ASSERT_EQ(s().pin().pinnedWordStart, 4);

  const size_t scripts = desktop().model.office.scriptsRun.size();
  EXPECT_EQ(rect(4, 3, "sat"), "RC:r;;900");
  EXPECT_EQ(rect(4, 3, "sat"), "RC:r;;900");
  EXPECT_EQ(desktop().model.office.scriptsRun.size(), scripts + 1);
  EXPECT_EQ(word.document->selectionStart, 8);
  EXPECT_EQ(word.document->selectionEnd, 11);
  EXPECT_EQ(rect(0, 3, "cat"), "RC:r;;900");
  EXPECT_EQ(word.document->selectionStart, 4);
  EXPECT_EQ(word.document->selectionEnd, 7);
}

}  // namespace
}  // namespace mh::commands
