#include <gtest/gtest.h>

#include "sim/model/desktop.h"
#include "sim/model/sim_element.h"

namespace mh::sim {
namespace {

class SystemWideTest : public ::testing::Test {
 protected:
  SystemWideTest() {
    desktop.model.apps.apps[10] = runningApp(10);
    desktop.model.apps.activePid = 10;
  }
  // The error, and the pid of the element answered (-1: not an element).
  std::pair<platform::AxError, platform::Pid> focused() {
    platform::AxValue value;
    const auto error =
        desktop.copyAttribute(desktop.createSystemWide(), "AXFocusedApplication", &value);
    platform::Pid pid = -1;
    if (auto* element = std::get_if<platform::AxElement>(&value)) {
      EXPECT_EQ(desktop.getPid(*element, &pid), platform::kAxSuccess);
    }
    return {error, pid};
  }
  Desktop desktop;
};

TEST_F(SystemWideTest, FocusedApplicationFollowsTheModel) {
  using Kind = FocusedApplication::Kind;
  auto& focus = desktop.model.ax.focusedApplication;
  EXPECT_EQ(focused(), std::make_pair(platform::kAxSuccess, 10));
  desktop.model.apps.activePid = 0;
  EXPECT_EQ(focused(), std::make_pair(platform::kAxErrorNoValue, -1));
  focus = {Kind::kPid, 4241, platform::kAxSuccess};
  EXPECT_EQ(focused(), std::make_pair(platform::kAxSuccess, 4241));
  focus = {Kind::kError, 0, platform::kAxErrorCannotComplete};
  EXPECT_EQ(focused(), std::make_pair(platform::kAxErrorCannotComplete, -1));
  focus = {Kind::kNonElement, 0, platform::kAxSuccess};
  EXPECT_EQ(focused(), std::make_pair(platform::kAxSuccess, -1));
  focus = {Kind::kFrontmost, 0, platform::kAxSuccess};
  desktop.model.ax.trusted = false;
  EXPECT_EQ(focused(), std::make_pair(platform::kAxErrorApiDisabled, -1));
}

TEST_F(SystemWideTest, ASlowFocusedApplicationTimesOutAfterTheSystemWideTimeout) {
  desktop.model.ax.apps[10].slow = true;
  desktop.setMessagingTimeout(desktop.createSystemWide(), 0.35f);
  const double before = desktop.clock().uptime();
  EXPECT_EQ(focused(), std::make_pair(platform::kAxErrorCannotComplete, -1));
  EXPECT_NEAR(desktop.clock().uptime() - before, 0.35, 1e-6);
}

TEST_F(SystemWideTest, OtherAttributesAreUnsupported) {
  platform::AxValue value;
  EXPECT_EQ(desktop.copyAttribute(desktop.createSystemWide(), "AXFocusedUIElement", &value),
            platform::kAxErrorAttributeUnsupported);
}

}  // namespace
}  // namespace mh::sim
