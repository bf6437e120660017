// SETSEL: the replacement is checked in the application's text afterwards.
#include "commands/set_sel.h"

#include "ax/pinned_selection.h"
#include "commands/commands_fixture.h"
#include "commands/get.h"

namespace mh::commands {
namespace {

class SetSelTest : public CommandsTest {
 protected:
  std::string setSel(const std::string& encoded, const std::string& pid = "501") {
    handleSetSel(p(), s(), "s", encoded, pid);
    return lastResponse();
  }
};

TEST_F(SetSelTest, ReplacesTheSelectionOfTheTargetOrOfTheFrontApplication) {
  auto field = editor().window().textArea("hello world").select(6, 5).focus();
  EXPECT_EQ(setSel(b64("there")), "OK:s;1");
  EXPECT_EQ(textOf(field), u"hello there");
  field.select(0, 5);
  EXPECT_EQ(setSel(b64("HELLO"), ""), "OK:s;1");  // no pid: the front application
  EXPECT_EQ(textOf(field), u"HELLO there");
}

TEST_F(SetSelTest, SameTextCountsOnlyWhenTheSelectionCollapses) {
  auto field = editor().window().textArea("abc def").select(4, 3).focus();
  EXPECT_EQ(setSel(b64("def")), "OK:s;1");
  field.select(4, 3).keepsSelectionAfterInsert();
  EXPECT_EQ(setSel(b64("def")), "OK:s;0");
}

TEST_F(SetSelTest, NothingSelectedNothingReplaced) {
  auto field = editor().window().textArea("abc").caret(3).focus();
  EXPECT_EQ(setSel(b64("x")), "OK:s;0");
  EXPECT_EQ(textOf(field), u"abc");
}

TEST_F(SetSelTest, PinnedElementIsTriedWhenTheFocusedOneIgnoresTheWrite) {
  auto app = editor();
  auto pinnedField = app.window().textArea("pinned text").select(0, 6).focus();
  handleGet(p(), s(), "1", false, true);
  auto other = app.window().textArea("focused").select(0, 7);
  other.selectedTextWrites(sim::AxNode::Writes::kIgnore).focus();
  EXPECT_EQ(setSel(b64("fixed")), "OK:s;1");
  EXPECT_EQ(textOf(other), u"focused");
  EXPECT_EQ(textOf(pinnedField), u"fixed text");
  // Another pid never uses the pin.
  pinnedField.select(0, 5);
  EXPECT_EQ(setSel(b64("x"), "502"), "OK:s;0");
}

TEST_F(SetSelTest, TextThatIsNotBase64OfUtf8NeverDeletesTheSelection) {
  auto field = editor().window().textArea("keep me").select(0, 4).focus();
  for (const char* bad : {"!!!!", "a", "/w==", "aGVsbG8"}) EXPECT_EQ(setSel(bad), "OK:s;0") << bad;
  EXPECT_EQ(textOf(field), u"keep me");
  EXPECT_EQ(setSel(""), "OK:s;1");  // a valid empty text deletes, as asked
  EXPECT_EQ(textOf(field), u" me");
}

TEST_F(SetSelTest, OfficeAndIWorkTargetsAreNotWrittenThroughAccessibility) {
  auto field = front(960, "com.microsoft.Powerpoint", "Microsoft PowerPoint")
                   .window()
                   .textArea("slide text")
                   .select(0, 5)
                   .focus();
  EXPECT_EQ(setSel(b64("x"), "960"), "OK:s;0");
  EXPECT_EQ(textOf(field), u"slide text");
}

TEST_F(SetSelTest, WordSelectionIsReplacedThroughItsScriptKeepingTheParagraphMark) {
  ax.app(900);
  front(900, "com.microsoft.Word", "Microsoft Word");
  auto& doc = *desktop().model.office.word[900].document;
  doc.text = u"first\rsecond\r";
  doc.selectionStart = 6;
  doc.selectionEnd = 13;
  EXPECT_EQ(setSel(b64("2nd"), "900"), "OK:s;1");
  EXPECT_EQ(doc.text, u"first\r2nd\r");
}

}  // namespace
}  // namespace mh::commands
