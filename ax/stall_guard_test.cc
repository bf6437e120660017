#include "ax/stall_guard.h"

#include <gtest/gtest.h>

#include "sim/model/ax_builder.h"
#include "tests/support/sim_fixture.h"

namespace mh::ax {
namespace {

using platform::AxValue;
using platform::kAxErrorCannotComplete;
using platform::kAxSuccess;

class StallGuardTest : public testing::SimTest {
 protected:
  StallGuardTest() {
    ax_.app(501).slow().window().textField("hung").focus();
    ax_.app(502).window().textField("fine").error("AXTitle", kAxErrorCannotComplete).focus();
  }
  // One read of the application through a guard; expects the error and the
  // virtual seconds it took.
  void read(StallGuard& guard, platform::Pid pid, std::string_view name, platform::AxError error,
            double seconds) {
    const platform::AxElement app = p().ax.createApplication(pid);
    p().ax.setMessagingTimeout(app, 0.45f);
    const double start = p().clock.uptime();
    AxValue value;
    EXPECT_EQ(guard.copyAttribute(app, name, &value), error) << pid << " " << name;
    EXPECT_NEAR(p().clock.uptime() - start, seconds, 1e-6) << pid << " " << name;
  }
  sim::AxBuilder ax_{desktop()};
  StalledApps stalled_;
  StallGuard guard_{p().ax, p().clock, stalled_};
};

TEST_F(StallGuardTest, AHungApplicationCostsTwoTimeoutsThenFailsAtOnce) {
  read(guard_, 501, "AXFocusedUIElement", kAxErrorCannotComplete, 0.45);
  EXPECT_FALSE(stalled_.contains(501));  // one is forgiven
  read(guard_, 501, "AXFocusedUIElement", kAxErrorCannotComplete, 0.45);
  EXPECT_TRUE(stalled_.contains(501));
  read(guard_, 501, "AXFocusedUIElement", kAxErrorCannotComplete, 0);
  read(guard_, 501, "AXWindows", kAxErrorCannotComplete, 0);
  read(guard_, 502, "AXFocusedUIElement", kAxSuccess, 0);  // others are still asked
  StalledApps nextCommand;
  StallGuard again(p().ax, p().clock, nextCommand);
  read(again, 501, "AXFocusedUIElement", kAxErrorCannotComplete, 0.45);
}

// An application still building its tree may miss a call and answer the next.
TEST_F(StallGuardTest, AnAnswerBetweenTimeoutsKeepsTheApplicationAsked) {
  read(guard_, 501, "AXFocusedUIElement", kAxErrorCannotComplete, 0.45);
  {
    std::lock_guard lock(desktop().mutex);
    model().ax.apps[501].slow = false;
  }
  read(guard_, 501, "AXRole", kAxSuccess, 0);
  {
    std::lock_guard lock(desktop().mutex);
    model().ax.apps[501].slow = true;
  }
  read(guard_, 501, "AXFocusedUIElement", kAxErrorCannotComplete, 0.45);
  EXPECT_FALSE(stalled_.contains(501));
}

TEST_F(StallGuardTest, AQuickRefusalIsNoStall) {
  const platform::AxElement field = [&] {
    AxValue v;
    p().ax.copyAttribute(p().ax.createApplication(502), "AXFocusedUIElement", &v);
    return std::get<platform::AxElement>(v);
  }();
  AxValue value;
  EXPECT_EQ(guard_.copyAttribute(field, "AXTitle", &value), kAxErrorCannotComplete);
  EXPECT_EQ(guard_.copyAttribute(field, "AXValue", &value), kAxSuccess);
  EXPECT_EQ(std::get<std::string>(value), "fine");
  EXPECT_FALSE(stalled_.contains(502));
}

}  // namespace
}  // namespace mh::ax
