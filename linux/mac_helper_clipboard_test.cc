// The real mac-helper over pipes with the real clipboard: GET reads a GTK
// entry that is not on the accessibility bus from PRIMARY, and no program's
// clipboard write is lost to a copy; PASTEPID pastes what the host put on the
// clipboard into a real entry.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/gtk_app_test_support.h"
#include "linux/x11_clipboard.h"
#include "tests/support/helper_process.h"
#include "text/base64.h"

namespace mh::linux_backend {
namespace {

using atspi::testing::ChildApp;
using atspi::testing::read;
using atspi::testing::waitUntil;
using platform::AxElement;
using platform::PasteboardItem;

class MacHelperClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = atspi::testing::desktopMissing(); !missing.empty())
      GTEST_SKIP() << missing << ": run under scripts/desktop-session.sh";
    if (!atspi::testing::programInstalled("zenity")) GTEST_SKIP() << "zenity is not installed";
    if (!clipboard_.connected()) GTEST_SKIP() << "no X display";
  }

  // The host's clipboard: several types, one of them binary.
  const std::vector<PasteboardItem> hostItems_{{
      {platform::kPasteboardTypeString, "the host's text"},
      {"text/html", "<b>the host's</b> text"},
      {"application/x-mh-test", std::string("\0\x01\xff\0binary", 10)},
  }};
  X11Clipboard clipboard_;
};

TEST_F(MacHelperClipboard, GetReadsAnEntryOffTheBusAndLeavesTheClipboardAlone) {
  ASSERT_TRUE(clipboard_.writeItems(hostItems_));
  // GTK leaves the accessibility bus alone: the entry's text starts
  // selected, which GTK offers as PRIMARY.
  ChildApp app({"env", "NO_AT_BRIDGE=1", "zenity", "--entry", "--entry-text=caf\u00e9 \U0001F600"});
  mh::testing::HelperProcess helper(mh::testing::binaryPath("mac-helper"));
  ASSERT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_TRUE(helper.readLine());  // READY
  const std::string pid = std::to_string(app.pid());
  int id = 0;
  std::string answer;
  // Until the entry's window is in front and has its text.
  ASSERT_TRUE(waitUntil(
      [&] {
        helper.sendLine("FG " + std::to_string(++id));
        if (helper.readLine().value_or("").find(";" + pid + ";") == std::string::npos) return false;
        helper.sendLine("GET " + std::to_string(++id));
        answer = helper.readLine(std::chrono::seconds(10)).value_or("");
        return answer.find(text::b64encode("caf\u00e9 \U0001F600")) != std::string::npos;
      },
      std::chrono::seconds(20)))
      << "last answer: " << answer;
  EXPECT_EQ(answer, "OK:" + std::to_string(id) + ";" + text::b64encode("caf\u00e9 \U0001F600") +
                        ";;;1;Zenity;" + pid + ";0");

  // Every type is still there, byte for byte.
  const auto types = clipboard_.itemTypes();
  ASSERT_TRUE(types);
  ASSERT_EQ(types->size(), 1u);
  std::vector<std::string> expectedTypes;
  for (const auto& [type, bytes] : hostItems_[0]) {
    expectedTypes.push_back(type);
    EXPECT_EQ(clipboard_.dataForType(0, type), bytes) << type;
  }
  EXPECT_EQ((*types)[0], expectedTypes);

  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
}

// xterm takes no copy from the helper's keys; this test, another program,
// writes the clipboard while the helper waits for one. The host gets none of
// it, and the write stays.
TEST_F(MacHelperClipboard, AnotherProgramsWriteDuringTheCopyIsNeitherReadNorOverwritten) {
  if (!atspi::testing::programInstalled("xterm")) GTEST_SKIP() << "xterm is not installed";
  ASSERT_TRUE(clipboard_.writeItems(hostItems_));
  ChildApp app({"xterm", "-e", "sleep", "600"});
  mh::testing::HelperProcess helper(mh::testing::binaryPath("mac-helper"));
  ASSERT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_TRUE(helper.readLine());  // READY
  const std::string pid = std::to_string(app.pid());
  int id = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        helper.sendLine("FG " + std::to_string(++id));
        return helper.readLine().value_or("").find(";" + pid + ";") != std::string::npos;
      },
      std::chrono::seconds(20)))
      << "xterm never came to the front";

  // Written again and again, so that writes fall into the helper's wait
  // however long it takes to get there.
  helper.sendLine("GET " + std::to_string(++id));
  const std::vector<PasteboardItem> theirs = {{{platform::kPasteboardTypeString, "theirs"}}};
  std::optional<std::string> answer;
  for (int i = 0; i < 200 && !answer; ++i) {
    ASSERT_TRUE(clipboard_.writeItems(theirs));
    answer = helper.readLine(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(answer) << "GET got no answer";
  EXPECT_EQ(answer->rfind("OK:" + std::to_string(id) + ";;", 0), 0u) << *answer;
  EXPECT_EQ(clipboard_.plainText(), "theirs");

  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
}

TEST_F(MacHelperClipboard, PastePidPastesTheHostsClipboardIntoARealEntry) {
  atspi::AtspiAccessibility ax;
  if (!ax.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
  ChildApp app({"zenity", "--entry", "--entry-text=replace me"});
  const AxElement appElement = ax.createApplication(app.pid());
  const auto focused = atspi::testing::waitForFocused(ax, appElement, "AXTextField");
  ASSERT_TRUE(focused) << "the zenity entry never showed a focused text field";
  const AxElement field = *focused;
  ASSERT_TRUE(waitUntil([&] { return read<std::string>(ax, field, "AXValue") == "replace me"; }))
      << "the entry never showed its text";

  ASSERT_TRUE(clipboard_.writeItems(hostItems_));
  mh::testing::HelperProcess helper(mh::testing::binaryPath("mac-helper"));
  ASSERT_EQ(helper.readLine(), "PERMS im=granted");
  ASSERT_TRUE(helper.readLine());  // READY
  helper.sendLine("PASTEPID " + std::to_string(app.pid()) + " 1");
  EXPECT_EQ(helper.readLine(), "OK:1;dispatched");
  std::optional<std::string> value;
  EXPECT_TRUE(waitUntil([&] {
    return (value = read<std::string>(ax, field, "AXValue")) == "the host's text";
  })) << "the entry holds \""
      << value.value_or("?") << "\"";
  helper.sendLine("EXIT");
  helper.readAll();
  EXPECT_EQ(helper.waitExit(), 0);
}

}  // namespace
}  // namespace mh::linux_backend
