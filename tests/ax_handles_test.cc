// Every element the commands take is released again: only the pin keeps one.
#include <gtest/gtest.h>

#include <sstream>

#include "ax/pinned_selection.h"
#include "helper/dispatch.h"
#include "sim/model/ax_builder.h"
#include "sim/model/sim_element.h"
#include "tests/support/sim_fixture.h"
#include "text/base64.h"

namespace mh {
namespace {

using sim::AxNode;

class AxHandlesTest : public testing::SimTest {
 protected:
  void run(const std::string& line) {
    channel::QueuedCommand command;
    std::istringstream tokens(line);
    for (std::string token; tokens >> token;) command.parts.push_back(token);
    command.verb = command.parts[0];
    helper::dispatchCommand(p(), s(), command);
  }
  void runAll() {
    const std::string piece = text::b64encode("lo w");
    for (const std::string& line : std::vector<std::string>{
             "GET 1", "PEEK 2", "GETPIN 3", "RECT 0 4 " + piece + " 4", "WORD 5", "PREVWORD 6",
             "SETSEL " + text::b64encode("X") + " 501 7",
             "REPLACEWORD 1 " + text::b64encode("Y") + " 501 8", "GETPIN 9"})
      run(line);
  }
  sim::AxBuilder ax{desktop()};
};

TEST_F(AxHandlesTest, CommandsReleaseEveryElementButThePinned) {
  const int64_t before = sim::SimElementRef::liveCount();
  const sim::AxApp notes = ax.app(501);
  model().apps.activePid = 501;
  const AxNode area = notes.window("Notes").textArea("hello world\nsecond").wrap(8).select(3, 4);
  area.focus();
  runAll();
  // Now a web area below the focused element, found by climbing.
  const AxNode web = notes.window().child("AXGroup").webArea("a page of text").select(2, 4);
  web.child("AXGroup").child("AXLink").focus();
  runAll();
  // And a lazy tree that has to be woken.
  ax.app(502).lazyTree().window().textField("lazy text here").select(0, 4).focus();
  model().apps.activePid = 502;
  runAll();
  ASSERT_EQ(responses().size(), 27u);
  EXPECT_EQ(sim::SimElementRef::liveCount(), before + (s().pin().pinnedElement ? 1 : 0))
      << desktop().describe();
  s().pin().clear();
  EXPECT_EQ(sim::SimElementRef::liveCount(), before);
}

}  // namespace
}  // namespace mh
