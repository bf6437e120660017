// The focused application's answer to a ping, on the real X server: a GTK
// window answers once its event loop gets to it; a stopped one does not,
// nor does xterm, which takes no pings.
#include "linux/window_ping.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "linux/x11_test_desktop.h"

namespace mh::linux_backend {
namespace {

using std::chrono::milliseconds;

class WindowPingTest : public testing::X11DesktopTest {};

TEST_F(WindowPingTest, TheFocusedApplicationAnswersWhileItRuns) {
  const auto pid = spawn({"zenity", "--entry"});
  if (!pid) GTEST_SKIP() << "zenity is not installed";
  const auto window = waitForWindowOf(*pid);
  ASSERT_TRUE(window) << "zenity showed no window";
  activateAndWait(*window);
  WindowPing ping(x_->name());
  EXPECT_TRUE(testing::waitUntil([&] { return ping.acknowledged(milliseconds(500)); }));
  // Many in a row: each answer is told from the others.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(ping.acknowledged(milliseconds(2000))) << i;

  ASSERT_EQ(kill(*pid, SIGSTOP), 0);
  EXPECT_FALSE(ping.acknowledged(milliseconds(300)));
  ASSERT_EQ(kill(*pid, SIGCONT), 0);
  // The late answer to the ping it missed is no answer to the next one,
  // which it answers as it runs again.
  EXPECT_TRUE(ping.acknowledged(milliseconds(2000)));
}

TEST_F(WindowPingTest, AWindowThatTakesNoPingsAnswersNothingAtOnce) {
  const auto pid = spawn({"xterm"});
  if (!pid) GTEST_SKIP() << "xterm is not installed";
  const auto window = waitForWindowOf(*pid);
  ASSERT_TRUE(window) << "xterm showed no window";
  activateAndWait(*window);
  WindowPing ping(x_->name());
  // No answer can come: it says so without waiting out the bound.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ping.acknowledged(std::chrono::seconds(30)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(WindowPing, WithoutADisplayNothingAnswers) {
  EXPECT_FALSE(WindowPing(":4095").acknowledged(milliseconds(100)));
}

}  // namespace
}  // namespace mh::linux_backend
