// The control channel of a running simulator: bad messages are refused with
// a reason and change nothing, and the helper keeps serving the host.
#include "tests/e2e_fixture.h"

namespace mh::testing {
namespace {

using nlohmann::json;

TEST_F(EndToEndTest, MalformedControlMessagesChangeNothingAndTheHostIsStillServed) {
  start("e2e_editor.json");
  const json before = state();
  for (const char* line : {"", "not json", "[]", "{\"op\": \"front\", \"pid\": -3}",
                           "{\"op\": \"select\", \"selection\": [40, 10]}",
                           "{\"op\": \"type\", \"text\": \"x\", \"speed\": 2}"}) {
    const auto reply = control().callRaw(line);
    EXPECT_FALSE(reply.ok) << line;
    EXPECT_FALSE(reply.error.empty()) << line;
  }
  const std::string huge(2 << 20, 'x');
  EXPECT_NE(control().callRaw(huge).error.find("at most"), std::string::npos);
  json after = state();
  EXPECT_EQ(after, before);
  EXPECT_EQ(ask(client::fgRequest()).number("pid"), 501);
}

TEST_F(EndToEndTest, SeveralControlClientsShareTheDesktop) {
  start("e2e_editor.json");
  client::ControlClient second;
  ASSERT_TRUE(second.connect(socketPath(), kWait));
  EXPECT_TRUE(second.call({{"op", "select"}, {"selection", {4, 5}}}).ok);
  EXPECT_EQ(focusedText(501)["selection"], json::array({4, 5}));
  second.close();
  EXPECT_EQ(ask(client::getRequest()).get("text"), "quick");
}

}  // namespace
}  // namespace mh::testing
