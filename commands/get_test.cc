// GET, PEEK and GETPIN against simulated applications of every class.
#include "commands/get.h"

#include "ax/elements.h"
#include "ax/pinned_selection.h"
#include "commands/commands_fixture.h"
#include "commands/rect.h"
#include "sim/model/sim_element.h"

namespace mh::commands {
namespace {

using GetTest = CommandsTest;

TEST_F(GetTest, PlainEditorSelectionWithBoundsOnlyForThoroughReads) {
  // Glyphs are 8 x 16 from (100, 100): "world" starts at x 148, its bottom is 116.
  editor().window().textArea("hello world").select(6, 5).focus();
  handleGet(p(), s(), "1", true, false);
  handleGet(p(), s(), "2", false, false);
  handleGet(p(), s(), "3", false, true);
  EXPECT_EQ(responses(), (std::vector<std::string>{
                             "OK:1;" + b64("world") + ";148;116;1;Editor;501;1",
                             "OK:2;" + b64("world") + ";;;1;Editor;501;1",
                             "OK:3;" + b64("world") + ";148;116;1;Editor;501;1",
                         }));
  EXPECT_EQ(s().pin().pinnedPid, 501);
  EXPECT_EQ(s().pin().pinnedText, "world");
  EXPECT_EQ(s().pin().pinnedRange, (platform::Range{6, 5}));
}

TEST_F(GetTest, CollapsedOrOneCharacterSelectionIsMeasuredAsOneCharacter) {
  auto field = editor().window().textField("abc").select(1, 1).focus();
  handleGet(p(), s(), "1", true, false);
  EXPECT_EQ(lastResponse(), "OK:1;" + b64("b") + ";108;116;1;Editor;501;1");
  // A one-unit pin is kept; a GETPIN over a range of length 0 is not.
  handleGet(p(), s(), "2", false, true);
  EXPECT_EQ(s().pin().pinnedPid, 501);
  field.attribute("AXSelectedText", std::string("b"));
  field.select(1, 0);
  handleGet(p(), s(), "3", false, true);
  EXPECT_EQ(lastResponse(), "OK:3;" + b64("b") + ";108;116;1;Editor;501;1");
  EXPECT_EQ(s().pin().pinnedPid, 0);
}

TEST_F(GetTest, EmptyFocusEndsAPeekAtOnceAndAGetAfterTheWebAreaSearch) {
  editor().window().textField("abc").caret(3).focus();
  window(501, {10.5, 20.2, 800, 600.4});
  const int64_t changes = desktop().model.pasteboard.changeCount;
  handleGet(p(), s(), "1", false, false);
  handleGet(p(), s(), "2", true, false);
  EXPECT_EQ(responses(),
            (std::vector<std::string>{"OK:1;;;;1;Editor;501;1;", "OK:2;;;;1;Editor;501;1;"}));
  EXPECT_EQ(desktop().model.pasteboard.changeCount, changes);  // never the clipboard
}

TEST_F(GetTest, BrowserAnswersWithWindowBoundsAndLeavesThePin) {
  editor().window().textArea("hello world").select(0, 5).focus();
  handleGet(p(), s(), "1", false, true);
  ASSERT_EQ(s().pin().pinnedText, "hello");

  front(777, "com.google.Chrome", "Google Chrome").window().webArea("page").select(0, 4).focus();
  window(777, {-10.5, 10.5, 800, 600.4});
  for (const auto& [id, clipboard, pin] :
       {std::tuple{"2", true, false}, {"3", false, false}, {"4", false, true}})
    handleGet(p(), s(), id, clipboard, pin);
  EXPECT_EQ(responses().back(), "OK:4;;;;0;chrome;777;1;-11,11,800,600");
  EXPECT_EQ(responses()[1], "OK:2;;;;0;chrome;777;1;-11,11,800,600");
  EXPECT_EQ(s().pin().pinnedText, "hello");
  EXPECT_EQ(s().pin().pinnedPid, 501);
}

TEST_F(GetTest, NothingInFront) {
  handleGet(p(), s(), "1", false, false);
  handleGet(p(), s(), "2", false, true);
  EXPECT_EQ(responses(), (std::vector<std::string>{"OK:1;;;;0;;0", "OK:2;;;;0;;0"}));
}

TEST_F(GetTest, WebAreaSelectionFoundByClimbingFromAFocusedLink) {
  auto app = editor();
  auto web = app.window().child("AXScrollArea").webArea("some page text").select(5, 4);
  web.child("AXGroup").child("AXGroup").child("AXGroup").child("AXLink").focus();
  handleGet(p(), s(), "1", false, false);
  EXPECT_EQ(lastResponse(), "OK:1;" + b64("page") + ";;;1;Editor;501;1");
  handleGet(p(), s(), "2", false, true);
  EXPECT_EQ(lastResponse(), "OK:2;" + b64("page") + ";140;116;1;Editor;501;1");
  EXPECT_EQ(s().pin().pinnedRange, (platform::Range{5, 4}));
  EXPECT_EQ(s().pin().pinnedElement.ref() != nullptr, true);
}

TEST_F(GetTest, AWebAreaSelectionWithoutAReadableStartIsNotPinned) {
  auto app = editor();
  auto web = app.window()
                 .webArea("some page text")
                 .select(5, 4)
                 .parameterizedError("AXIndexForTextMarker", platform::kAxErrorFailure);
  web.child("AXGroup").child("AXLink").focus();
  handleGet(p(), s(), "1", false, true);
  EXPECT_EQ(lastResponse().rfind("OK:1;" + b64("page") + ";", 0), 0u) << lastResponse();
  EXPECT_FALSE(s().pin().pinnedRange);
  handleRect(p(), s(), "2", 0, 4, b64("page"));
  EXPECT_EQ(lastResponse(), "RC:2;;501");
}

TEST_F(GetTest, ChromiumLikeAppIsReadOnlyByThoroughReads) {
  auto app = front(600, "com.example.electron", "Chatter");
  app.chromiumLike();
  auto window = app.window();
  window.child("AXGroup").webArea("first web area longer").select(0, 11);
  window.child("AXGroup").webArea("second").select(0, 5).focus();
  handleGet(p(), s(), "1", false, false);
  EXPECT_EQ(lastResponse(), "OK:1;;;;0;Chatter;600");
  handleGet(p(), s(), "2", true, false);
  EXPECT_EQ(lastResponse(), "OK:2;" + b64("secon") + ";;;1;Chatter;600;1");
  EXPECT_TRUE(s().axPids().chromiumPids.count(600));
}

TEST_F(GetTest, VisualStudioCodeIsNeverCopiedThroughTheClipboard) {
  front(700, "com.microsoft.VSCode", "Code")
      .window()
      .textArea("line")
      .select(0, 4)
      .focus()
      .error("AXSelectedText", platform::kAxErrorCannotComplete);
  const int64_t changes = desktop().model.pasteboard.changeCount;
  handleGet(p(), s(), "1", true, false);
  EXPECT_EQ(lastResponse(), "OK:1;;;;1;Code;700;1;");
  EXPECT_EQ(desktop().model.pasteboard.changeCount, changes);
}

TEST_F(GetTest, ClipboardCopyWhenNoReaderSeesTheSelectionAndThePasteboardComesBack) {
  editor().window().textArea("copy me").select(0, 4).focus().error(
      "AXSelectedText", platform::kAxErrorCannotComplete);
  desktop().model.pasteboard.items = {
      {{"public.utf8-plain-text", "before"}, {"com.example.private", std::string("\0\1\2", 3)}}};
  const auto saved = desktop().model.pasteboard.items;
  handleGet(p(), s(), "1", true, false);
  EXPECT_EQ(lastResponse(), "OK:1;" + b64("copy") + ";;;1;Editor;501;0");
  EXPECT_EQ(desktop().model.pasteboard.items, saved);
  // PEEK and GETPIN never copy.
  handleGet(p(), s(), "2", false, false);
  handleGet(p(), s(), "3", false, true);
  EXPECT_EQ(responses()[1], "OK:2;;;;0;Editor;501");
  EXPECT_EQ(responses()[2], "OK:3;;;;0;Editor;501");
}

TEST_F(GetTest, NoElementHandleOutlivesTheCommands) {
  auto app = editor();
  app.window().child("AXScrollArea").webArea("some page text").select(5, 4);
  app.window().textArea("hello world").select(6, 5).focus();
  const int64_t before = sim::SimElementRef::liveCount();
  for (int i = 0; i < 3; ++i) {
    handleGet(p(), s(), "1", true, false);
    handleGet(p(), s(), "2", false, false);
  }
  EXPECT_EQ(sim::SimElementRef::liveCount(), before);
  handleGet(p(), s(), "3", false, true);  // the pin keeps exactly one
  EXPECT_EQ(sim::SimElementRef::liveCount(), before + 1);
  s().pin().clear();
  EXPECT_EQ(sim::SimElementRef::liveCount(), before);
}

}  // namespace
}  // namespace mh::commands
