#include "sim/control/control_message.h"

#include <gtest/gtest.h>

#include "sim/apps/office_apps.h"
#include "sim/model/ax_builder.h"
#include "tests/support/sim_fixture.h"

namespace mh::sim {
namespace {

using nlohmann::json;

class ControlMessageTest : public testing::SimTest {
 protected:
  ControlMessageTest() {
    model().apps.apps[501] = SimApp{501, "com.apple.TextEdit", "TextEdit"};
    model().apps.apps[502] = SimApp{502, "com.example.Notes", "Notes"};
    AxBuilder ax(desktop());
    field_ = ax.app(501).window("Doc").textArea("hello world").select(6, 5).focus().id();
    other_ = ax.app(502).window("Notes").textField("note").focus().id();
    model().ax.elements.at(other_).name = "note";
    model().apps.activePid = 501;
  }

  json send(const json& message) {
    return json::parse(handleControlMessage(desktop(), message.dump()));
  }
  json sendLine(const std::string& line) {
    return json::parse(handleControlMessage(desktop(), line));
  }
  json state() { return send({{"op", "state"}}); }
  json textOf(ElementId id) {
    const json all = state();
    for (const auto& t : all["texts"])
      if (t["element"] == id) return t;
    return nullptr;
  }

  ElementId field_ = kNoElement;
  ElementId other_ = kNoElement;
};

TEST_F(ControlMessageTest, MalformedMessagesAreRefusedClearlyAndChangeNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "not JSON"},
      {"{\"op\": \"front\",", "not JSON"},
      {"{\"op\": \"front\", \"pid\": 1e380}", "not JSON"},  // beyond a double
      {"[1, 2]", "expected a JSON object"},
      {"{\"pid\": 502}", "\"op\" is missing or not a string"},
      {"{\"op\": 7}", "\"op\" is missing or not a string"},
      {"{\"op\": \"fly\"}", "unknown op \"fly\""},
      {"{\"op\": \"front\", \"pid\": 502, \"colour\": 1}", "\"front\" takes no \"colour\""},
      {"{\"op\": \"front\"}", "\"pid\" is missing"},
      {"{\"op\": \"front\", \"pid\": \"502\"}", "\"pid\": expected an integer from 1"},
      {"{\"op\": \"front\", \"pid\": 502.5}", "\"pid\": expected an integer"},
      {"{\"op\": \"front\", \"pid\": 18446744073709551615}", "\"pid\": expected an integer"},
      {"{\"op\": \"front\", \"pid\": 4000000000}", "\"pid\": expected an integer"},
      {"{\"op\": \"front\", \"pid\": 999}", "no application has pid 999"},
      {"{\"op\": \"select\", \"selection\": [6, 6]}", "within the 11 UTF-16 units"},
      {"{\"op\": \"select\", \"selection\": [-1, 2]}", "within the 11 UTF-16 units"},
      {"{\"op\": \"select\", \"selection\": [9223372036854775807, 1]}", "within the 11"},
      {"{\"op\": \"select\", \"selection\": \"all\"}", "expected [location, length]"},
      {"{\"op\": \"select\"}", "\"selection\" is missing"},
      {"{\"op\": \"select\", \"element\": 999, \"selection\": [0, 0]}", "no element 999"},
      {"{\"op\": \"select\", \"element\": \"nope\", \"selection\": [0, 0]}",
       "no element is named \"nope\""},
      {"{\"op\": \"focus\"}", "\"element\" is missing"},
      {"{\"op\": \"setText\", \"element\": 1, \"pid\": 501, \"text\": \"x\"}", "not both"},
      {"{\"op\": \"setText\", \"text\": \"abc\", \"selection\": [2, 5]}", "within the 3"},
      {"{\"op\": \"setText\", \"text\": 5}", "\"text\": expected a string"},
      {"{\"op\": \"pasteboard\"}", "give \"text\" or \"items\""},
      {"{\"op\": \"pasteboard\", \"text\": \"a\", \"items\": []}", "give \"text\" or \"items\""},
      {"{\"op\": \"pasteboard\", \"items\": [[{\"type\": \"t\", \"base64\": \"@@\"}]]}",
       "not padded standard Base64"},
      {"{\"op\": \"pasteboard\", \"items\": [[{\"type\": \"t\"}]]}", "\"items\"[0][0]: expected"},
      {"{\"op\": \"pasteboard\", \"items\": [{\"type\": \"t\", \"text\": \"x\"}]}",
       "\"items\"[0]: expected a list"},
      {"{\"op\": \"pasteboard\", \"items\": [[{\"type\": \"t\", \"text\": \"a\"}, "
       "{\"type\": \"t\", \"text\": \"b\"}]]}",
       "\"items\"[0][1]: the item already has this type"},
      {"{\"op\": \"front\", \"pid\": 501, \"pid\": 502}", "/pid: the key appears more than once"},
      {"{\"op\": \"front\", \"pid\": 502, \"id\": " + std::string(100'000, '[') +
           std::string(100'000, ']') + "}",
       "/id/0/0"},
      {"{\"op\": \"type\"}", "\"text\" is missing"},
      {"{\"op\": \"key\", \"keyCode\": 70000}", "\"keyCode\": expected an integer from 0 to 65535"},
      {"{\"op\": \"key\", \"keyCode\": 8, \"modifiers\": [\"hyper\"]}", "expected a list of"},
      {"{\"op\": \"hold\"}", "\"modifiers\" is missing"},
      {"{\"op\": \"click\", \"x\": 5}", "\"y\" is missing"},
      {"{\"op\": \"click\", \"x\": 5, \"y\": 1e300}", "\"y\": expected a number"},
      {"{\"op\": \"mouseDown\", \"button\": 0}", "\"button\": expected one of \"left\""},
      {"{\"op\": \"app\", \"pid\": 501, \"slow\": \"yes\"}", "\"slow\": expected true or false"},
      {"{\"op\": \"app\", \"pid\": 501, \"activation\": \"sometimes\"}",
       "\"activation\": expected one of \"onRequest\""},
      {"{\"op\": \"word\", \"pid\": 501, \"text\": \"x\"}", "is no Word"},
      {"{\"op\": \"advance\", \"seconds\": -1}", "\"seconds\": expected a number from 0"},
  };
  const json before = state();
  for (const auto& [line, message] : cases) {
    const json reply = sendLine(line);
    EXPECT_EQ(reply["ok"], false) << line;
    EXPECT_NE(reply["error"].get<std::string>().find(message), std::string::npos)
        << line << " -> " << reply["error"];
  }
  EXPECT_EQ(state(), before) << desktop().describe();
}

TEST_F(ControlMessageTest, IdIsEchoedOnSuccessAndRefusal) {
  EXPECT_EQ(send({{"op", "state"}, {"id", "a1"}})["id"], "a1");
  EXPECT_EQ(send({{"op", "front"}, {"id", 7}})["id"], 7);
  EXPECT_FALSE(send({{"op", "describe"}}).contains("id"));
}

TEST_F(ControlMessageTest, UserBringsAppToFrontAndAnAppQuits) {
  EXPECT_EQ(send({{"op", "front"}, {"pid", 502}})["ok"], true);
  EXPECT_EQ(state()["front"], 502);
  EXPECT_EQ(send({{"op", "quit"}, {"pid", 502}})["front"], 0);
  const json reply = send({{"op", "front"}, {"pid", 502}});
  EXPECT_EQ(reply["error"], "application 502 has quit");
}

TEST_F(ControlMessageTest, TextAndSelectionAreSetAndReadBackInUtf16Units) {
  json reply = send({{"op", "setText"}, {"text", "caf\u00e9 \U0001F600 ok"}});
  ASSERT_EQ(reply["ok"], true) << reply;
  EXPECT_EQ(reply["element"], field_);
  EXPECT_EQ(reply["selection"], json::array({10, 0}));  // the emoji is two units
  reply = send({{"op", "select"}, {"selection", {5, 2}}});
  EXPECT_EQ(reply["selection"], json::array({5, 2}));
  EXPECT_EQ(textOf(field_)["text"], "caf\u00e9 \U0001F600 ok");

  send({{"op", "setText"}, {"pid", 502}, {"text", "x"}, {"selection", {0, 1}}});
  EXPECT_EQ(textOf(other_)["selection"], json::array({0, 1}));
  EXPECT_EQ(send({{"op", "focus"}, {"element", "note"}})["pid"], 502);
  EXPECT_EQ(textOf(other_)["focused"], true);
}

TEST_F(ControlMessageTest, TypingGoesToTheFocusedFieldAsUntaggedEvents) {
  send({{"op", "select"}, {"selection", {11, 0}}});
  ASSERT_EQ(send({{"op", "type"}, {"text", "!"}})["ok"], true);
  EXPECT_EQ(textOf(field_)["text"], "hello world!");
  const json events = state()["events"];
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["type"], "keyDown");
  EXPECT_EQ(events[0]["text"], "!");
  EXPECT_EQ(events[0]["userData"], 0);
  EXPECT_EQ(events[0]["deliveredTo"], 501);
}

TEST_F(ControlMessageTest, ModifiersAndButtonsAreHeldUntilReleased) {
  EXPECT_EQ(send({{"op", "hold"}, {"modifiers", {"shift", "option"}}})["held"],
            json::array({"shift", "option"}));
  send({{"op", "mouseDown"}, {"x", 10}, {"y", -20}});
  json user = state()["user"];
  EXPECT_EQ(user["buttons"], json::array({"left"}));
  EXPECT_EQ(user["mouse"], json::array({10.0, -20.0}));
  EXPECT_EQ(send({{"op", "release"}, {"modifiers", {"shift"}}})["held"], json::array({"option"}));
  send({{"op", "mouseUp"}});
  EXPECT_EQ(state()["user"]["buttons"], json::array());
}

TEST_F(ControlMessageTest, PasteboardItemsKeepTheirBytes) {
  ASSERT_EQ(send({{"op", "pasteboard"},
                  {"items",
                   {{{{"type", "public.utf8-plain-text"}, {"text", "hi"}},
                     {{"type", "public.png"}, {"base64", "iVBORw=="}}}}}})["ok"],
            true);
  const json pasteboard = state()["pasteboard"];
  EXPECT_EQ(pasteboard["changeCount"], 1);
  EXPECT_EQ(pasteboard["items"][0][1], (json{{"type", "public.png"}, {"base64", "iVBORw=="}}));
  send({{"op", "pasteboard"}, {"items", json::array()}});
  EXPECT_EQ(state()["pasteboard"]["items"], json::array());
}

TEST_F(ControlMessageTest, AppBehavioursAndOfficeDocuments) {
  ASSERT_EQ(send({{"op", "app"}, {"pid", 501}, {"slow", true}, {"activation", "never"}})["ok"],
            true);
  const json app = state()["apps"][0];
  EXPECT_EQ(app["slow"], true);
  EXPECT_EQ(app["activation"], "never");

  addWord(model(), 601);
  json reply = send({{"op", "word"}, {"pid", 601}, {"text", "Dear cat"}, {"selection", {5, 8}}});
  ASSERT_EQ(reply["ok"], true) << reply;
  EXPECT_EQ(state()["office"]["word"][0]["document"]["selection"], json::array({5, 8}));
  addPowerPoint(model(), 602);
  reply = send({{"op", "powerpoint"}, {"pid", 602}, {"text", "Title"}});
  EXPECT_EQ(reply["caret"], 6) << "after the last character";
}

TEST_F(ControlMessageTest, AdvanceMovesVirtualTimeAndRunsWhatFellDue) {
  bool ran = false;
  desktop().scheduleAfter(2, [&ran](Desktop&) { ran = true; });
  const double before = desktop().clock().uptime();
  EXPECT_EQ(send({{"op", "advance"}, {"seconds", 2.5}})["uptime"], before + 2.5);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace mh::sim
