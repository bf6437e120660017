// Without an accessibility bus libatspi would end the process; the backend
// must report it as untrusted instead. Each case runs in a fresh process
// (the connection is process-wide).
#include "linux/atspi/atspi_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "linux/atspi/atspi_accessibility.h"

namespace mh::atspi {
namespace {

// Exits 0 when every call answered as untrusted.
[[noreturn]] void checkUntrustedAndExit() {
  AtspiAccessibility ax;
  platform::AxValue value;
  const bool ok = !ax.isProcessTrusted() &&
                  ax.copyAttribute(ax.createSystemWide(), "AXFocusedApplication", &value) ==
                      platform::kAxErrorApiDisabled &&
                  ax.copyAttribute(ax.createApplication(1), "AXFocusedUIElement", &value) ==
                      platform::kAxErrorApiDisabled &&
                  ax.setAttribute(ax.createApplication(1), "AXSelectedText", std::string("x")) ==
                      platform::kAxErrorApiDisabled;
  std::exit(ok ? 0 : 1);
}

class AtspiWithoutBusTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(AtspiWithoutBusTest, ReportsUntrustedAndKeepsRunning) {
  EXPECT_EXIT(
      {
        unsetenv("AT_SPI_BUS_ADDRESS");
        if (*GetParam()) {
          setenv("DBUS_SESSION_BUS_ADDRESS", GetParam(), 1);
        } else {
          unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        checkUntrustedAndExit();
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(SessionBus, AtspiWithoutBusTest,
                         ::testing::Values("", "unix:path=/nonexistent/mh-bus", "not-an-address"));

TEST(AtspiGoneBusTest, AnAccessibilityBusThatIsGoneIsUntrusted) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/mh-a11y-bus", 1);
        checkUntrustedAndExit();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace mh::atspi
