// The real mac-helper over pipes on sway: GET through the clipboard puts every
// type back, byte for byte, as wl-paste reads it; and in foot, a terminal
// with no accessibility, REPLACEWORD and PASTEPID correct the line a program
// reads. The user's keys come from a virtual keyboard of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "linux/atspi/gtk_app_test_support.h"
#include "linux/wayland/data_control_clipboard.h"
#include "linux/wayland/data_control_test_support.h"
#include "linux/wayland/sway_desktop_test_support.h"
#include "linux/wayland/virtual_keyboard_events.h"
#include "tests/support/helper_process.h"
#include "text/base64.h"
#include "text/unicode.h"

namespace mh::wayland {
namespace {

using mh::testing::binaryPath;
using mh::testing::HelperProcess;
using testing::waitUntil;

class MacHelperOnWayland : public testing::SwayDesktopTest {
 protected:
  void SetUp() override {
    SwayDesktopTest::SetUp();
    if (IsSkipped()) return;
    // Before any window: sway focuses nothing until a keyboard exists.
    user_ = VirtualKeyboardEvents::create([] { return std::nullopt; });
    ASSERT_TRUE(user_) << "no virtual keyboard";
  }

  void startHelper() {
    helper_ = std::make_unique<HelperProcess>(binaryPath("mac-helper"));
    ASSERT_EQ(helper_->readLine(), "PERMS im=unknown");
    ASSERT_EQ(helper_->readLine(), "PERMS im-after-request=unknown");
    ASSERT_EQ(helper_->readLine(), "READY 1");
  }

  std::string ask(const std::string& command) {
    helper_->sendLine(command);
    return helper_->readLine(std::chrono::seconds(10)).value_or("(no answer)");
  }

  void userTypes(const std::string& utf8) {
    auto key = user_->createKeyboardEvent(nullptr, 0, true);
    ASSERT_TRUE(key);
    key->unicode = text::toUtf16(utf8);
    user_->postToHidTap(*key);
  }

  void userPressesReturn() {
    constexpr uint16_t kVirtualReturn = 36;
    auto key = user_->createKeyboardEvent(nullptr, kVirtualReturn, true);
    ASSERT_TRUE(key);
    user_->postToHidTap(*key);
  }

  void TearDown() override {
    if (helper_) {
      helper_->sendLine("EXIT");
      helper_->readAll();
      EXPECT_EQ(helper_->waitExit(), 0);
    }
    SwayDesktopTest::TearDown();
  }

  std::unique_ptr<VirtualKeyboardEvents> user_;
  std::unique_ptr<HelperProcess> helper_;
};

TEST_F(MacHelperOnWayland, GetCopiesFromAnEntryOffTheBusAndPutsEveryTypeBack) {
  if (!atspi::testing::programInstalled("zenity")) GTEST_SKIP() << "zenity is not installed";
  if (!clipboard_testing::haveWlClipboard()) GTEST_SKIP() << "wl-clipboard is missing";
  // The host's clipboard: several types, one of them binary.
  const platform::PasteboardItem host = {
      {platform::kPasteboardTypeString, "the host's text"},
      {"text/html", "<b>the host's</b> text"},
      {"application/x-mh-test", std::string("\0\x01\xff\0binary", 10)},
  };
  auto clipboard = DataControlClipboard::create();
  ASSERT_TRUE(clipboard);
  ASSERT_TRUE(clipboard->writeItems({host}));
  // GTK leaves the accessibility bus alone: only a copy can read the entry,
  // whose text starts selected.
  const std::string text = "caf\u00e9 \U0001F600";
  const auto entry = launch({"env", "NO_AT_BRIDGE=1", "zenity", "--entry", "--entry-text=" + text});
  ASSERT_TRUE(entry);
  ASSERT_NO_FATAL_FAILURE(startHelper());
  const std::string pid = std::to_string(*entry);
  std::string answer;
  ASSERT_TRUE(waitUntil(
      [&] {
        if (ask("FG 1").find(";" + pid + ";") == std::string::npos) return false;
        answer = ask("GET 2");
        return answer.find(text::b64encode(text)) != std::string::npos;
      },
      std::chrono::seconds(20)))
      << "last answer: " << answer;
  EXPECT_EQ(answer, "OK:2;" + text::b64encode(text) + ";;;1;zenity;" + pid + ";0");

  // Every type back, as another client reads it, while the helper serves it.
  EXPECT_EQ(
      clipboard_testing::pastedTypes(),
      (std::vector<std::string>{"text/plain;charset=utf-8", "text/html", "application/x-mh-test"}));
  EXPECT_EQ(clipboard_testing::pasted("text/plain;charset=utf-8"), host[0].second);
  EXPECT_EQ(clipboard_testing::pasted("text/html"), host[1].second);
  EXPECT_EQ(clipboard_testing::pasted("application/x-mh-test"), host[2].second);
}

// foot has no accessibility: REPLACEWORD takes the word back with BackSpace
// and types the new one, PASTEPID pastes with foot's own chord
// (Control+Shift+V; Control+V would make the shell take the next key
// literally). What the program reading the line gets is the proof.
TEST_F(MacHelperOnWayland, InFootReplaceWordAndPastePidCorrectTheLineItsProgramReads) {
  if (!atspi::testing::programInstalled("foot")) GTEST_SKIP() << "foot is not installed";
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("mh-foot-line-" + std::to_string(getpid()));
  std::filesystem::remove(out);
  const auto foot =
      launch({"foot", "sh", "-c", "IFS= read -r line; printf %s \"$line\" > \"$0\"; sleep 600",
              out.string()});
  ASSERT_TRUE(foot);
  ASSERT_TRUE(waitUntil([&] {
    const auto views = viewsOf(*foot);
    return !views.empty() && views.front().focused();
  })) << "foot never took the focus";
  ASSERT_NO_FATAL_FAILURE(startHelper());
  const std::string pid = std::to_string(*foot);

  userTypes("fix teh");
  EXPECT_EQ(ask("REPLACEWORD 3 " + text::b64encode("the") + " " + pid + " 1"), "OK:1;1");
  ASSERT_EQ(std::system("wl-copy -- '!'"), 0);
  EXPECT_EQ(ask("PASTEPID " + pid + " 2"), "OK:2;dispatched");
  userPressesReturn();
  std::string line;
  EXPECT_TRUE(waitUntil([&] {
    std::ifstream file(out);
    line.assign(std::istreambuf_iterator<char>(file), {});
    return !line.empty();
  })) << "the program read no line";
  EXPECT_EQ(line, "fix the!");
  std::filesystem::remove(out);
}

}  // namespace
}  // namespace mh::wayland
