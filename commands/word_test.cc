// WORD and PREVWORD: fields, web areas and the Office adapters.
#include "commands/word.h"

#include "commands/commands_fixture.h"
#include "tracker/typed_word_tracker.h"

namespace mh::commands {
namespace {

class WordTest : public CommandsTest {
 protected:
  std::string word(bool prev = false) {
    handleWord(p(), s(), "w", prev);
    return lastResponse();
  }
};

TEST_F(WordTest, WordBeforeTheCaretWithTheCornerAfterItsLastCharacter) {
  editor().window().textField("hello wor").caret(9).focus();
  // "r" is unit 8: its box spans x 164..172, y 100..116.
  EXPECT_EQ(word(), "W:w;" + b64("wor") + ";172;116;3;Editor;501");
  EXPECT_EQ(word(true), "W:w;" + b64("wor") + ";;;3;Editor;501");
}

TEST_F(WordTest, OneTrailingSpaceIsAcceptedOnlyByPrevword) {
  editor().window().textField("hello ").caret(6).focus();
  EXPECT_EQ(word(), "W:w;;;;0;Editor;501");
  EXPECT_EQ(word(true), "W:w;" + b64("hello") + ";;;5;Editor;501");
}

TEST_F(WordTest, CaretAtTheStartOrASelectionGivesNoWordFromTheField) {
  auto field = editor().window().textField("hello").caret(0).focus();
  EXPECT_EQ(word(), "W:w;;;;0;Editor;501");
  field.select(0, 5);
  EXPECT_EQ(word(), "W:w;;;;0;Editor;501");
}

TEST_F(WordTest, OnlyTheLast64UnitsOfALongWordAreRead) {
  editor().window().textField(std::string(70, 'a')).caret(70).focus();
  EXPECT_EQ(word(true), "W:w;" + b64(std::string(64, 'a')) + ";;;64;Editor;501");
}

TEST_F(WordTest, ValueIsClippedAtTheCaretWhenRangeReadsFail) {
  editor()
      .window()
      .textField("hello wor and more")
      .caret(9)
      .focus()
      .parameterizedError("AXStringForRange", platform::kAxErrorCannotComplete);
  EXPECT_EQ(word(true), "W:w;" + b64("wor") + ";;;3;Editor;501");
}

TEST_F(WordTest, EmojiCountsTwoUnits) {
  editor().window().textField("hi \xF0\x9F\x98\x80").caret(5).focus();
  EXPECT_EQ(word(true), "W:w;" + b64("\xF0\x9F\x98\x80") + ";;;2;Editor;501");
}

TEST_F(WordTest, WebAreaCaretSeenFromAFocusedLink) {
  auto web = editor().window().child("AXScrollArea").webArea("say hello wor").caret(13);
  web.child("AXLink").focus();
  const std::string answer = word(true);
  EXPECT_EQ(answer, "W:w;" + b64("wor") + ";;;3;Editor;501");
  EXPECT_NE(word(), "W:w;;;;0;Editor;501");
}

TEST_F(WordTest, BrowserInFrontGivesNone) {
  front(777, "com.google.Chrome", "Google Chrome").window().textField("hello").caret(5).focus();
  EXPECT_EQ(word(), "W:w;;;;0;chrome;777");
}

TEST_F(WordTest, WordDocumentThroughItsAdapter) {
  ax.app(900);
  front(900, "com.microsoft.Word", "Microsoft Word");
  auto& doc = *desktop().model.office.word[900].document;
  doc.text = u"hello bro";
  doc.selectionStart = doc.selectionEnd = 9;
  // Page centred in a 1200-wide window: 72 + (1200 - 612) / 2; bottom 72 + 25 + 24.
  EXPECT_EQ(word(), "W:w;" + b64("bro") + ";366;121;3;Microsoft Word;900");
  EXPECT_EQ(word(true), "W:w;" + b64("bro") + ";;;3;Microsoft Word;900");  // no geometry
}

TEST_F(WordTest, PowerPointShapeThroughItsAdapter) {
  front(960, "com.microsoft.Powerpoint", "Microsoft PowerPoint")
      .window()
      .child("AXGroup")
      .frame({0, 100, 1200, 800})
      .focus();
  auto& shape = *desktop().model.office.powerPoint[960].editing;
  shape.text = u"hello wor";
  shape.caret = 10;
  // x: 50 + 600 - 480; y: 40 + 21.6 + 500 - 270.
  EXPECT_EQ(word(), "W:w;" + b64("wor") + ";170;292;3;Microsoft PowerPoint;960");
}

TEST_F(WordTest, OneNoteTakesTheTrackersWordAndNothingElse) {
  front(950, "com.microsoft.onenote.mac", "OneNote")
      .window()
      .textField("field text")
      .caret(10)
      .focus();
  auto& tracker = s().tracker();
  EXPECT_EQ(word(), "W:w;;;;0;OneNote;950");
  platform::Event click;
  click.type = platform::kEventLeftMouseDown;
  click.location = {100.4, 200.5};
  tracker.handle(click.type, click);
  for (char16_t c : std::u16string(u"hel")) {
    platform::Event key;
    key.type = platform::kEventKeyDown;
    key.keyCode = 4;
    key.unicode = std::u16string(1, c);
    tracker.handle(key.type, key);
  }
  EXPECT_EQ(word(), "W:w;" + b64("hel") + ";100;225;3;OneNote;950");
}

}  // namespace
}  // namespace mh::commands
