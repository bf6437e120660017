#include "helper/helper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "channel/output.h"
#include "sim/model/desktop.h"
#include "sim/model/sim_user.h"
#include "tracker/typed_word_tracker.h"

namespace mh::helper {
namespace {

// What the user types the instant READY is out reaches the tracker: the host
// may start a word right after it.
TEST(HelperStartUp, KeysTypedRightAfterReadyAreFollowed) {
  std::vector<std::string> lines;
  auto desktop = std::make_unique<sim::Desktop>();
  Helper helper(desktop->platform(), [](int) {});
  helper.state().output().setSinkForTesting([&](std::string_view line) {
    lines.emplace_back(line);
    if (line.starts_with("READY")) sim::SimUser(*desktop).type("ab");
  });
  helper.startUp();
  ASSERT_TRUE(desktop->waitForTapsIdle());
  EXPECT_EQ(helper.state().tracker().current().word, "ab");
  EXPECT_EQ(lines, (std::vector<std::string>{"PERMS im=granted\n", "READY 1\n"}));
  desktop.reset();  // ends the tap, which the helper's tracker waits for
}

TEST(HelperStartUp, WithoutInputMonitoringReadyStillComes) {
  auto desktop = std::make_unique<sim::Desktop>();
  desktop->model.input.listenAccess = platform::ListenAccess::kDenied;
  desktop->model.input.listenAccessAfterRequest = platform::ListenAccess::kDenied;
  std::vector<std::string> lines;
  Helper helper(desktop->platform(), [](int) {});
  helper.state().output().setSinkForTesting(
      [&](std::string_view line) { lines.emplace_back(line); });
  helper.startUp();
  EXPECT_EQ(lines, (std::vector<std::string>{"PERMS im=denied\n", "PERMS im-after-request=denied\n",
                                             "READY 1\n"}));
  desktop.reset();
}

}  // namespace
}  // namespace mh::helper
