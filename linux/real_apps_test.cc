// Every verb through the real mac-helper in the editors Linux users run,
// one table of applications: GTK (mousepad), Qt (FeatherPad), LibreOffice
// Writer, Firefox ESR and Chromium, each started plainly on a document of
// the test's own, on X11 (scripts/desktop-session.sh) or on Wayland
// (scripts/wayland-session.sh). The user's keys come through a keyboard of
// their own (the core XTest device, or wtype's virtual keyboard); after
// every write the application's text is read back over the accessibility
// bus, never through the helper. An application that is not installed
// skips with the reason; a wrong answer fails. Terminals have tests of their
// own (mac_helper_x11_test.cc): they take no editable-text writes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/gtk_app_test_support.h"
#include "linux/real_editors_test_support.h"
#include "linux/wayland/virtual_keyboard_events.h"
#include "linux/x_connection.h"
#include "linux/xtest_events.h"
#include "tests/support/helper_process.h"
#include "text/base64.h"
#include "text/unicode.h"
// Xlib's macros (None, Bool) break gtest's headers: X comes last.
#include <X11/keysym.h>

namespace mh::linux_backend {
namespace {

namespace fs = std::filesystem;
using atspi::testing::ChildApp;
using atspi::testing::programInstalled;
using atspi::testing::read;
using atspi::testing::waitUntil;
using mh::testing::binaryPath;
using mh::testing::HelperProcess;
using testing::Editor;
using testing::editors;
using testing::kFirstLine;
using testing::kSecondLine;
using testing::onWayland;
using testing::startedPlainly;
using testing::User;

// The desktop, a private folder, the helper and the user's keys.
class RealApp {
 protected:
  void skipOrStart(const std::string& program) {
    if (const std::string missing = atspi::testing::desktopMissing();
        !missing.empty() && !onWayland())
      GTEST_SKIP() << missing << ": run under scripts/desktop-session.sh or wayland-session.sh";
    if (const std::string leftOut = atspi::testing::realAppsLeftOut(); !leftOut.empty())
      GTEST_SKIP() << leftOut;
    if (!programInstalled(program))
      GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh)";
    if (!ax_.isProcessTrusted()) GTEST_SKIP() << "the AT-SPI bus does not answer";
    std::string pattern = (fs::temp_directory_path() / "mh-real-app-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void finish() {
    helper_.reset();
    app_.reset();
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  // The helper, once it said it is ready. Wayland gives no client the keys
  // typed into others: there the helper hears what applications forward to
  // the accessibility registry, which depends on the application.
  void startHelper() {
    helper_ = std::make_unique<HelperProcess>(binaryPath("mac-helper"));
    if (onWayland()) {
      ASSERT_EQ(helper_->readLine(), "PERMS im=unknown");
      ASSERT_EQ(helper_->readLine(), "PERMS im-after-request=unknown");
    } else {
      ASSERT_EQ(helper_->readLine(), "PERMS im=granted");
    }
    ASSERT_EQ(helper_->readLine(), "READY 1");
  }

  std::string ask(const std::string& command) {
    helper_->sendLine(command);
    return helper_->readLine(std::chrono::seconds(10)).value_or("(no answer)");
  }

  // The text the application shows in the object the user types into.
  std::optional<std::string> shownText() {
    const auto focused =
        read<platform::AxElement>(ax_, ax_.createApplication(pid_), "AXFocusedUIElement");
    if (!focused) return std::nullopt;
    return read<std::string>(ax_, *focused, "AXValue");
  }
  // Its first line (LibreOffice shows one paragraph per object).
  std::optional<std::string> firstLine() {
    auto text = shownText();
    if (text) text = text->substr(0, text->find('\n'));
    return text;
  }
  // Waits until the first line reads `expected`; says what it read last.
  ::testing::AssertionResult firstLineBecomes(const std::string& expected) {
    std::optional<std::string> last;
    if (waitUntil([&] { return (last = firstLine()) == expected; }, std::chrono::seconds(5)))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the application shows \"" << last.value_or("(nothing)")
                                         << "\", not \"" << expected << "\"";
  }

  atspi::AtspiAccessibility ax_;
  fs::path dir_;
  std::unique_ptr<ChildApp> app_;
  std::unique_ptr<HelperProcess> helper_;
  platform::Pid pid_ = 0;
  User user_;
};

class RealEditor : public RealApp, public ::testing::TestWithParam<Editor> {
 protected:
  void SetUp() override {
    if (onWayland() && !GetParam().notOnWayland.empty()) GTEST_SKIP() << GetParam().notOnWayland;
    skipOrStart(GetParam().program);
  }
  void TearDown() override { finish(); }
};

class RealEditorFaults : public RealApp, public ::testing::Test {
 protected:
  void SetUp() override { skipOrStart(editors().front().program); }
  void TearDown() override { finish(); }
};

// Field `index` (from 0, after the "OK:id") of an answer.
std::string field(const std::string& answer, size_t index) {
  size_t from = answer.find(';');
  for (size_t i = 0; i < index && from != std::string::npos; ++i) from = answer.find(';', from + 1);
  if (from == std::string::npos) return "(none)";
  const size_t to = answer.find(';', from + 1);
  return answer.substr(from + 1, to == std::string::npos ? std::string::npos : to - from - 1);
}

TEST_P(RealEditor, EveryVerbOnTheApplicationsOwnText) {
  const Editor& editor = GetParam();
  ASSERT_NO_FATAL_FAILURE(startHelper());
  // Started after the helper: it switches the desktop's accessibility on,
  // which Qt, Firefox and LibreOffice look at when they start.
  // A home of its own: no settings or session of an earlier run (Mousepad
  // offers to restore the session it was stopped in).
  // Started plainly: without the variables the test session sets to make
  // applications join the accessibility bus.
  app_ = std::make_unique<ChildApp>(startedPlainly(editor, dir_), true);
  ASSERT_GT(app_->pid(), 0) << "could not start " << editor.program;

  // The front application, once it shows the document (its window may
  // belong to a process the launcher started).
  std::string fg;
  ASSERT_TRUE(waitUntil(
      [&] {
        fg = ask("FG 0");
        pid_ = std::atoi(field(fg, 0).c_str());
        return pid_ > 0 && shownText().value_or("").find(kFirstLine) != std::string::npos;
      },
      std::chrono::seconds(editor.startSeconds)))
      << "the document never showed; last FG: " << fg;
  const std::string pid = std::to_string(pid_);
  auto b64 = [](const std::string& s) { return text::b64encode(s); };

  // Reading a selection.
  user_.chord({XK_Control_L, XK_Home});
  user_.chord({XK_Shift_L, XK_End});
  ASSERT_TRUE(waitUntil([&] { return field(ask("PEEK 1"), 0) == b64(kFirstLine); }))
      << ask("PEEK 1");
  const std::string get = ask("GET 2");
  EXPECT_EQ(field(get, 0), b64(kFirstLine)) << get;
  EXPECT_NE(field(get, 1), "") << "GET gave no position: " << get;
  EXPECT_EQ(field(get, 6), "1") << "GET took the clipboard: " << get;
  const std::string pin = ask("GETPIN 3");
  EXPECT_EQ(field(pin, 0), b64(kFirstLine)) << pin;
  const std::string rect = ask("RECT 4 3 " + b64("cat") + " 4");
  EXPECT_EQ(rect.rfind("RC:4;", 0), 0u) << rect;
  EXPECT_EQ(std::count(rect.begin(), rect.end(), ','), 3) << "one rectangle expected: " << rect;

  // Two lines pinned: one rectangle each.
  user_.chord({XK_Control_L, XK_Home});
  user_.chord({XK_Shift_L, XK_Down});
  user_.chord({XK_Shift_L, XK_End});
  const std::string both = std::string(kFirstLine) + "\n" + kSecondLine;
  // The keys take a moment to show in Firefox.
  waitUntil([&] { return field(ask("PEEK 39"), 0) == b64(both); });
  const std::string pinBoth = ask("GETPIN 40");
  const std::string rects = ask("RECT 0 " + std::to_string(both.size()) + " " + b64(both) + " 41");
  EXPECT_EQ(field(pinBoth, 0), b64(both)) << pinBoth;
  EXPECT_EQ(std::count(rects.begin(), rects.end(), '|'), editor.placesEachLine ? 1 : 0)
      << "a rectangle per line expected: " << rects;
  // Written over, the selection goes whole or stays whole: never one line
  // replaced and the other left beside the new text.
  const std::string overBoth = ask("SETSEL " + b64("X\nY") + " " + pid + " 42");
  ASSERT_TRUE(overBoth == "OK:42;1" || overBoth == "OK:42;0") << overBoth;
  const bool replaced = overBoth == "OK:42;1";
  user_.chord({XK_Control_L, XK_Home});
  EXPECT_TRUE(firstLineBecomes(replaced ? "X" : kFirstLine)) << overBoth;
  // The last line, in the whole text (a file's last line break aside) or as
  // a paragraph of its own.
  user_.chord({XK_Control_L, XK_End});
  const std::string lastLine = replaced ? "Y" : kSecondLine;
  const std::string whole = replaced ? "X\nY" : both;
  std::string last;
  EXPECT_TRUE(waitUntil([&] {
    last = shownText().value_or("");
    const std::string shown = last.ends_with('\n') ? last.substr(0, last.size() - 1) : last;
    return shown == lastLine || shown == whole;
  })) << overBoth
      << ", then the document ends \"" << last << "\"";

  // Writing over the first line, with an emoji and an accent: every later offset on the
  // line counts the emoji in the application's own units.
  user_.chord({XK_Control_L, XK_Home});
  user_.chord({XK_Shift_L, XK_End});
  const std::string emoji = "caf\u00e9 \U0001F600 x";
  std::string written = emoji;
  if (!editor.writesEmoji) {
    // Refused, and the text stays as it was.
    EXPECT_EQ(ask("SETSEL " + b64(emoji) + " " + pid + " 5"), "OK:5;0");
    EXPECT_TRUE(firstLineBecomes(kFirstLine));
    written = "caf\u00e9 x";
  }
  EXPECT_EQ(ask("SETSEL " + b64(written) + " " + pid + " 5"), "OK:5;1");
  EXPECT_TRUE(firstLineBecomes(written));

  // The word being typed.
  user_.chord({XK_End});
  user_.type(" teh");
  const std::string word = ask("WORD 6");
  EXPECT_EQ(word.rfind("W:6;" + b64("teh") + ";", 0), 0u) << word;
  EXPECT_EQ(field(word, 3), "3") << word;
  EXPECT_EQ(ask("PREVWORD 7").rfind("W:7;" + b64("teh") + ";", 0), 0u);
  EXPECT_EQ(ask("REPLACEWORD 3 " + b64("the") + " " + pid + " 8"), "OK:8;1");
  EXPECT_TRUE(firstLineBecomes(written + " the"));

  // A selection the user makes after the emoji reads as what it covers,
  // made straight after the helper's write (LibreOffice took Shift-Left as
  // a plain Left after a selection set over the bus).
  for (int i = 0; i < 3; ++i) user_.chord({XK_Shift_L, XK_Left});
  ASSERT_TRUE(waitUntil([&] { return field(ask("PEEK 10"), 0) == b64("the"); })) << ask("PEEK 10");
  EXPECT_EQ(field(ask("GETPIN 11"), 0), b64("the"));
  user_.chord({XK_End});

  // Pasting what the host put on the clipboard.
  testing::HostClipboard clipboard;
  ASSERT_TRUE(clipboard.put("!"));
  EXPECT_EQ(ask("PASTEPID " + pid + " 9"), "OK:9;dispatched");
  EXPECT_TRUE(firstLineBecomes(written + " the!"));

  helper_->sendLine("EXIT");
  helper_->readAll();
  EXPECT_EQ(helper_->waitExit(), 0);
}

// The helper's own keys, sent back to back as the helper sends them, each
// land: Shift-Left strokes select one character each, and text typed over
// the selection (keymap keys and spare codes bound to other characters)
// reads back whole. LibreOffice, driven by another tool at full speed,
// dropped Shift-Left presses; the helper sends each stroke whole and waits
// for the server to take it.
TEST_P(RealEditor, TheHelpersOwnKeysEachLand) {
  const Editor& editor = GetParam();
  ASSERT_NO_FATAL_FAILURE(startHelper());
  app_ = std::make_unique<ChildApp>(startedPlainly(editor, dir_), true);
  ASSERT_TRUE(waitUntil(
      [&] {
        pid_ = std::atoi(field(ask("FG 0"), 0).c_str());
        return pid_ > 0 && shownText().value_or("").find(kFirstLine) != std::string::npos;
      },
      std::chrono::seconds(editor.startSeconds)));
  std::unique_ptr<platform::Events> keys;
  if (onWayland())
    keys = wayland::VirtualKeyboardEvents::create([] { return std::nullopt; });
  else
    keys = std::make_unique<XTestEvents>(XConnection::open());
  ASSERT_TRUE(keys);
  const auto post = [&](uint16_t keyCode, uint64_t flags, const std::string& typed) {
    auto event = keys->createKeyboardEvent(nullptr, keyCode, true);
    ASSERT_TRUE(event);
    event->flags = flags;
    event->unicode = text::toUtf16(typed);
    keys->postToHidTap(*event);
  };
  const std::string typed = editor.writesEmoji ? "caf\u00e9 \u0133 \u0436\u0443\u043a \U0001F600 ok"
                                               : "caf\u00e9 \u0133 \u0436\u0443\u043a ok";
  for (int round = 0; round < 3; ++round) {
    user_.chord({XK_Control_L, XK_Home});
    user_.chord({XK_End});
    for (int i = 0; i < 3; ++i) post(123, platform::kFlagShift, "");  // Shift-Left
    std::optional<std::string> selected;
    EXPECT_TRUE(waitUntil([&] {
      const auto focused =
          read<platform::AxElement>(ax_, ax_.createApplication(pid_), "AXFocusedUIElement");
      selected = focused ? read<std::string>(ax_, *focused, "AXSelectedText") : std::nullopt;
      return selected == "sat";
    })) << "round "
        << round << ": selected \"" << selected.value_or("(nothing)") << "\"";
    post(0, 0, typed);
    EXPECT_TRUE(firstLineBecomes(std::string("teh cat ") + typed)) << "round " << round;
    // The line as it was, for the next round: the user types it again.
    user_.chord({XK_Home});
    user_.chord({XK_Shift_L, XK_End});
    user_.type(kFirstLine);
    if (!firstLineBecomes(kFirstLine)) break;
  }
  helper_->sendLine("EXIT");
  helper_->readAll();
  EXPECT_EQ(helper_->waitExit(), 0);
}

// An application that stops answering (SIGSTOP), then goes away between
// GETPIN and RECT: every command is answered within the bounded timeouts,
// and the helper keeps serving.
TEST_F(RealEditorFaults, AStoppedThenVanishedApplicationCostsBoundedTime) {
  ASSERT_NO_FATAL_FAILURE(startHelper());
  app_ = std::make_unique<ChildApp>(startedPlainly(editors().front(), dir_), true);
  ASSERT_TRUE(waitUntil(
      [&] {
        pid_ = std::atoi(field(ask("FG 0"), 0).c_str());
        return pid_ == app_->pid() &&
               shownText().value_or("").find(kFirstLine) != std::string::npos;
      },
      std::chrono::seconds(20)))
      << "mousepad never showed the document";
  user_.chord({XK_Control_L, XK_Home});
  user_.chord({XK_Shift_L, XK_End});
  const std::string pinned = ask("GETPIN 1");
  ASSERT_EQ(field(pinned, 0), text::b64encode(kFirstLine)) << pinned;

  auto timed = [&](const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    std::string answer = ask(command);
    return std::pair{answer, std::chrono::steady_clock::now() - start};
  };
  app_->stop();
  for (const char* command : {"PEEK 2", "GET 3", "WORD 4",
                              "RECT 0 3 "
                              "dGVo"
                              " 5"}) {
    const auto [answer, took] = timed(command);
    EXPECT_NE(answer, "(no answer)") << command;
    EXPECT_LT(took, std::chrono::seconds(4)) << command << " answered " << answer;
  }
  app_->resume();
  app_.reset();  // ends mousepad: its window and objects go
  const auto [rect, took] = timed("RECT 0 3 dGVo 6");
  EXPECT_EQ(rect.rfind("RC:6;", 0), 0u) << rect;
  EXPECT_LT(took, std::chrono::seconds(2)) << rect;
  EXPECT_EQ(ask("FG 7").rfind("OK:7;", 0), 0u);
  helper_->sendLine("EXIT");
  helper_->readAll();
  EXPECT_EQ(helper_->waitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Linux, RealEditor, ::testing::ValuesIn(editors()),
                         [](const ::testing::TestParamInfo<Editor>& p) { return p.param.name; });

}  // namespace
}  // namespace mh::linux_backend
