// The host reads and writes the user's text while the user acts on it: the
// simulator, the client library and the control channel together.
#include "tests/e2e_fixture.h"
#include "text/base64.h"

namespace mh::testing {
namespace {

using nlohmann::json;

constexpr int kEditor = 501;

class EndToEndText : public EndToEndTest {
 protected:
  void SetUp() override { start("e2e_editor.json"); }
};

TEST_F(EndToEndText, UserSelectsAcrossAWrapThenHostPinsAndAsksForLineRectangles) {
  act({{"op", "select"}, {"selection", {10, 15}}});  // "brown fox jumps"
  const client::Answer pin = ask(client::getPinRequest());
  EXPECT_EQ(pin.get("text"), "brown fox jumps");
  EXPECT_EQ(pin.number("x"), 100);  // the enclosing rectangle of both lines
  EXPECT_EQ(pin.number("y"), 132);
  EXPECT_EQ(pin.get("token"), "Text Editor");
  EXPECT_EQ(pin.number("pid"), kEditor);
  EXPECT_EQ(pin.get("direct"), "1");

  const client::Answer both = ask(client::rectRequest(0, 15, "brown fox jumps"));
  EXPECT_EQ(client::parseRects(*both.get("rects")),
            (std::vector<client::ScreenRect>{{180, 100, 80, 16}, {100, 116, 40, 16}}))
      << both.line;
  EXPECT_EQ(both.number("pid"), kEditor);
  EXPECT_EQ(ask(client::rectRequest(10, 5, "jumps")).get("rects"), "100,116,40,16");
}

TEST_F(EndToEndText, UserTypesAndHostAsksForTheWordAtTheCaret) {
  act({{"op", "setText"}, {"text", ""}});
  act({{"op", "type"}, {"text", "hello wor"}});
  const client::Answer word = ask(client::wordRequest());
  EXPECT_EQ(word.get("word"), "wor");
  EXPECT_EQ(word.number("length"), 3);
  EXPECT_EQ(word.number("x"), 172);  // right edge of the "r"
  EXPECT_EQ(word.number("y"), 116);
  EXPECT_EQ(word.get("token"), "Text Editor");

  act({{"op", "type"}, {"text", "ld "}});
  EXPECT_EQ(ask(client::wordRequest()).get("word"), "") << "a space ends the word";
  const client::Answer previous = ask(client::prevWordRequest());
  EXPECT_EQ(previous.get("word"), "world");
  EXPECT_EQ(previous.get("x"), "");
  EXPECT_EQ(focusedText(kEditor)["text"], "hello world ");
}

TEST_F(EndToEndText, HostReplacesTheSelectionAndTheUserSeesIt) {
  act({{"op", "select"}, {"element", "editor"}, {"selection", {4, 5}}});  // "quick"
  EXPECT_EQ(ask(client::setSelRequest("slow", std::to_string(kEditor))).get("replaced"), "1");
  const json field = focusedText(kEditor);
  EXPECT_EQ(field["text"], "The slow brown fox jumps over the lazy dog");
  EXPECT_EQ(field["selection"], json::array({8, 0}));
}

// A pid token that is there but names no process never falls back to the
// application in front, which may be the host itself.
TEST_F(EndToEndText, WritesToAMalformedPidChangeNothing) {
  act({{"op", "select"}, {"element", "editor"}, {"selection", {4, 5}}});  // "quick"
  const json before = focusedText(kEditor);
  for (const char* pid : {"501x", "x", "2147483648", "-2147483649"}) {
    SCOPED_TRACE(pid);
    const std::string encoded = text::b64encode("slow");
    EXPECT_EQ(ask({"SETSEL", {encoded, pid}}).get("replaced"), "0");
    EXPECT_EQ(ask({"REPLACEWORD", {"5", encoded, pid}}).get("replaced"), "0");
  }
  EXPECT_EQ(focusedText(kEditor), before);
  // An empty token still means the application in front.
  EXPECT_EQ(ask({"SETSEL", {text::b64encode("slow"), ""}}).get("replaced"), "1");
}

TEST_F(EndToEndText, HostReplacesTheTypedWordWithItsCorrection) {
  act({{"op", "setText"}, {"text", "I saw teh"}});
  EXPECT_EQ(ask(client::replaceWordRequest(3, "the", kEditor)).get("replaced"), "1");
  EXPECT_EQ(focusedText(kEditor)["text"], "I saw the");
}

TEST_F(EndToEndText, HostPastesWhatAnotherProgramCopied) {
  act({{"op", "setText"}, {"text", "Dear "}});
  act({{"op", "pasteboard"}, {"text", "Sir"}});
  EXPECT_EQ(ask(client::pastePidRequest(kEditor)).get("result"), "dispatched");
  EXPECT_EQ(focusedText(kEditor)["text"], "Dear Sir");
  const json events = state()["events"];
  ASSERT_FALSE(events.empty());
  const json& paste = events[0];
  EXPECT_EQ(paste["type"], "keyDown");
  EXPECT_EQ(paste["keyCode"], 9);  // V
  EXPECT_EQ(paste["modifiers"], json::array({"command"}));
  EXPECT_NE(paste["userData"], 0) << "the helper tags its own events";
}

TEST_F(EndToEndText, AnUnresponsiveEditorIsReadThroughTheClipboardWhichIsPutBack) {
  act({{"op", "select"}, {"selection", {4, 5}}});  // "quick"
  act({{"op", "pasteboard"},
       {"items",
        {{{{"type", "public.utf8-plain-text"}, {"text", "mine"}},
          {{"type", "com.example.private"}, {"base64", "AP8A"}}}}}});
  const json before = state()["pasteboard"]["items"];
  act({{"op", "app"}, {"pid", kEditor}, {"slow", true}});
  const client::Answer get = ask(client::getRequest());
  EXPECT_EQ(get.get("text"), "quick");
  EXPECT_EQ(get.get("direct"), "0") << "read through a synthetic copy";
  EXPECT_EQ(state()["pasteboard"]["items"], before) << "every type put back";
  EXPECT_EQ(ask(client::peekRequest()).get("text"), "") << "a poll never copies";
}

TEST_F(EndToEndText, PasteIsPressedWithCommandAloneWhileTheUserHoldsOption) {
  act({{"op", "hold"}, {"modifiers", {"option"}}});
  act({{"op", "pasteboard"}, {"text", "!"}});
  EXPECT_EQ(ask(client::pastePidRequest(kEditor)).get("result"), "dispatched");
  const json events = state()["events"];
  ASSERT_GE(events.size(), 2u);
  const json& paste = events[events.size() - 2];
  EXPECT_EQ(paste["keyCode"], 9);
  EXPECT_EQ(paste["modifiers"], json::array({"command"}));
  EXPECT_EQ(focusedText(kEditor)["text"], "The quick brown fox jumps over the lazy dog!");
}

TEST_F(EndToEndText, UserSwitchesApplicationsAndTheHostFollows) {
  EXPECT_EQ(ask(client::fgRequest()).number("pid"), kEditor);
  act({{"op", "front"}, {"pid", 502}});
  const client::Answer fg = ask(client::fgRequest());
  EXPECT_EQ(fg.number("pid"), 502);
  EXPECT_EQ(fg.get("token"), "chrome");
  const client::Answer get = ask(client::getRequest());
  EXPECT_EQ(get.get("readerFlag"), "0") << "the host reads browsers itself";
  EXPECT_EQ(get.get("windowBounds"), "300,120,1200,800");
  act({{"op", "quit"}, {"pid", 502}});
  EXPECT_EQ(ask(client::fgRequest()).number("pid"), kEditor) << "the next window's owner";
}

}  // namespace
}  // namespace mh::testing
