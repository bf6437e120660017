// The real mac-helper over pipes, reading and replacing the selection of a
// real GTK entry; the entry's text is read back through AT-SPI.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/gtk_app_test_support.h"
#include "tests/support/helper_process.h"
#include "text/base64.h"

namespace mh::atspi {
namespace {

using platform::AxElement;
using platform::AxValue;
using platform::kAxSuccess;
using testing::ChildApp;
using testing::read;

TEST(MacHelperOnAtspi, GetPinAndSetSelOnARealEntry) {
  if (const std::string missing = testing::desktopMissing(); !missing.empty())
    GTEST_SKIP() << missing << ": run under scripts/desktop-session.sh";
  if (!testing::programInstalled("zenity")) GTEST_SKIP() << "zenity is not installed";
  AtspiAccessibility ax;
  if (!ax.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";

  // The emoji is two UTF-16 units after six: the helper counts units.
  ChildApp app({"zenity", "--entry", "--entry-text=h\u00e9llo \U0001F600 world"});
  const AxElement appElement = ax.createApplication(app.pid());
  const auto focused = testing::waitForFocused(ax, appElement, "AXTextField");
  ASSERT_TRUE(focused) << "the zenity entry never showed a focused text field";
  const AxElement field = *focused;
  ASSERT_EQ(ax.setAttribute(field, "AXSelectedTextRange", platform::Range{6, 2}), kAxSuccess);

  mh::testing::HelperProcess helper(mh::testing::binaryPath("mac-helper"));
  const std::string pid = std::to_string(app.pid());
  helper.sendLine("GETPIN 1");
  helper.sendLine("SETSEL " + text::b64encode("calm") + " " + pid + " 2");
  helper.sendLine("EXIT");
  const auto lines = helper.readAll();
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "PERMS im=granted");
  EXPECT_EQ(lines[1], "READY 1");
  const std::string pinned = "OK:1;" + text::b64encode("\U0001F600") + ";";
  EXPECT_EQ(lines[2].rfind(pinned, 0), 0u) << lines[2];
  EXPECT_TRUE(lines[2].ends_with(";1;Zenity;" + pid + ";1")) << lines[2];
  EXPECT_EQ(lines[3], "OK:2;1");
  EXPECT_EQ(helper.waitExit(), 0);
  EXPECT_EQ(read<std::string>(ax, field, "AXValue"), "h\u00e9llo calm world");
}

}  // namespace
}  // namespace mh::atspi
