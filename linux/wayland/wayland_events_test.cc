// The tap on Wayland hears the keys GTK and Qt forward to the accessibility
// registry, and tells the helper's own presses (through its virtual
// keyboard) from the user's (through a keyboard of their own): the typed-word
// tracker must never take the helper's replacement for the user's typing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "events/event_tag.h"
#include "linux/atspi/atspi_accessibility.h"
#include "linux/atspi/ax_read_test_support.h"
#include "linux/atspi/bus_typing.h"
#include "linux/atspi/gtk_app_test_support.h"
#include "linux/linux_platform.h"
#include "linux/wayland/sway_desktop_test_support.h"
#include "linux/wayland/virtual_keyboard_events.h"
#include "text/unicode.h"
#include "tracker/typed_word_tracker.h"

namespace mh::wayland {
namespace {

using atspi::testing::read;
using testing::waitUntil;

struct TapCase {
  const char* toolkit;
  // "{page}": a page whose text area holds the focus; "{dir}": a directory
  // of the test's own.
  std::vector<std::string> program;
};

class WaylandTap : public testing::SwayDesktopTest, public ::testing::WithParamInterface<TapCase> {
 protected:
  void SetUp() override {
    SwayDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string& program = GetParam().program.front();
    if (!atspi::testing::programInstalled(program)) GTEST_SKIP() << program << " is not installed";
    // The user's keyboard first: sway focuses nothing before a keyboard exists.
    user_ = VirtualKeyboardEvents::create([] { return std::nullopt; });
    ASSERT_TRUE(user_);
    backend_ = std::make_unique<linux_backend::LinuxPlatform>();
    if (backend_->desktop() != linux_backend::Desktop::kWayland) GTEST_SKIP() << "not on sway";
    if (!backend_->platform().ax.isProcessTrusted())
      GTEST_SKIP() << "the AT-SPI bus does not answer";
  }

  std::unique_ptr<VirtualKeyboardEvents> user_;
  std::unique_ptr<linux_backend::LinuxPlatform> backend_;  // reset ends its taps' run()
};

// The case's program, its page written where it names one.
std::vector<std::string> programOf(const TapCase& c) {
  std::vector<std::string> args = c.program;
  char dir[] = "/tmp/mh-tap-XXXXXX";
  if (!mkdtemp(dir)) return {};
  const std::string page = std::string(dir) + "/page.html";
  std::ofstream(page) << "<!doctype html><title>tap</title><textarea autofocus></textarea>";
  for (std::string& arg : args) {
    if (const size_t at = arg.find("{page}"); at != std::string::npos) arg.replace(at, 6, page);
    if (const size_t at = arg.find("{dir}"); at != std::string::npos) arg.replace(at, 5, dir);
  }
  return args;
}

// Chromium tells where its focus is once its accessibility is on, which the
// first read of it switches on, and follows no key the tap hears until then.
void settle() { std::this_thread::sleep_for(std::chrono::seconds(1)); }

// Text typed through `events`, as if from the source with `userData`.
void type(platform::Events& events, const std::string& utf8, int64_t userData) {
  auto key = events.createKeyboardEvent(nullptr, 0, true);
  ASSERT_TRUE(key);
  key->unicode = text::toUtf16(utf8);
  key->sourceUserData = userData;
  events.postToHidTap(*key);
}

TEST_P(WaylandTap, HearsTheUsersKeysAndTellsTheHelpersApart) {
  platform::Platform& p = backend_->platform();

  std::mutex lock;
  std::string heard;  // each key's text, upper case where it was the helper's
  auto tap = p.events.createListenOnlyTap(
      platform::eventMaskBit(platform::kEventKeyDown),
      [&](platform::EventType, const platform::Event& event) {
        std::lock_guard guard(lock);
        for (char16_t c : event.unicode)
          heard += event.sourceUserData == events::syntheticEventMarker
                       ? static_cast<char>(std::toupper(static_cast<int>(c)))
                       : static_cast<char>(c);
      });
  ASSERT_TRUE(tap) << "the accessibility registry took no listener";
  std::thread tapThread([&] { tap->run(); });

  const auto entry = launch(programOf(GetParam()));
  ASSERT_TRUE(entry);
  const platform::AxElement app = p.ax.createApplication(*entry);
  auto shown = [&]() -> std::string {
    const auto field = read<platform::AxElement>(p.ax, app, "AXFocusedUIElement");
    return field ? read<std::string>(p.ax, *field, "AXValue").value_or("") : "";
  };
  ASSERT_TRUE(waitUntil([&] {
    return read<platform::AxElement>(p.ax, app, "AXFocusedUIElement").has_value();
  })) << "the entry never took the focus";
  settle();

  type(*user_, "ab", 0);
  ASSERT_TRUE(waitUntil([&] { return shown() == "ab"; })) << "the entry shows " << shown();
  type(p.events, "cd", events::syntheticEventMarker);
  ASSERT_TRUE(waitUntil([&] { return shown() == "abcd"; })) << "the entry shows " << shown();
  type(*user_, "e", 0);
  ASSERT_TRUE(waitUntil([&] { return shown() == "abcde"; })) << "the entry shows " << shown();

  EXPECT_TRUE(waitUntil([&] {
    std::lock_guard guard(lock);
    return heard == "abCDe";
  })) << "heard \""
      << heard << "\"";

  backend_.reset();  // ends the tap's run()
  tapThread.join();
}

// Nobody can hear a click on Wayland; the caret going where no key sent it
// ends the word instead. Another client moving the caret plays the click;
// the helper's own write moves it as far and ends nothing.
TEST_P(WaylandTap, TheTrackerEndsTheWordWhereTheCaretJumpsButNotForTheHelpersWrites) {
  platform::Platform& p = backend_->platform();
  auto tracker = std::make_unique<tracker::TypedWordTracker>();
  tracker->start(p);

  const auto pid = launch(programOf(GetParam()));
  ASSERT_TRUE(pid);
  const platform::AxElement app = p.ax.createApplication(*pid);
  std::optional<platform::AxElement> field;
  ASSERT_TRUE(waitUntil([&] {
    return (field = read<platform::AxElement>(p.ax, app, "AXFocusedUIElement")).has_value();
  })) << "the editor never took the focus";
  settle();
  field = read<platform::AxElement>(p.ax, app, "AXFocusedUIElement");
  ASSERT_TRUE(field);
  auto shown = [&] { return read<std::string>(p.ax, *field, "AXValue").value_or(""); };
  auto word = [&] { return tracker->current().word; };
  // Not the helper's accessibility: its writes are nobody's the tap knows.
  atspi::AtspiAccessibility someoneElse;
  const platform::AxElement othersApp = someoneElse.createApplication(*pid);
  const auto othersField = read<platform::AxElement>(someoneElse, othersApp, "AXFocusedUIElement");
  ASSERT_TRUE(othersField);

  type(*user_, "hello", 0);
  ASSERT_TRUE(waitUntil([&] { return shown() == "hello"; })) << "the editor shows " << shown();
  ASSERT_TRUE(waitUntil([&] { return word() == "hello"; })) << "the tracker has " << word();

  // A click straight after a key is taken for the key's.
  std::this_thread::sleep_for(2 * atspi::BusTyping::kKeyExplains);
  ASSERT_EQ(someoneElse.setAttribute(*othersField, "AXSelectedTextRange", platform::Range{0, 0}),
            platform::kAxSuccess);
  EXPECT_TRUE(waitUntil([&] { return word().empty(); })) << "the tracker still has " << word();
  type(*user_, "wo", 0);
  ASSERT_TRUE(waitUntil([&] { return shown() == "wohello"; })) << "the editor shows " << shown();
  ASSERT_TRUE(waitUntil([&] { return word() == "wo"; })) << "the tracker has " << word();

  std::this_thread::sleep_for(2 * atspi::BusTyping::kKeyExplains);
  ASSERT_EQ(p.ax.setAttribute(*field, "AXSelectedTextRange", platform::Range{7, 0}),
            platform::kAxSuccess);
  ASSERT_TRUE(waitUntil([&] {
    return read<platform::Range>(p.ax, *field, "AXSelectedTextRange") == platform::Range{7, 0};
  }));
  // Past the time the helper's write counts as its own.
  std::this_thread::sleep_for(atspi::OwnEdits::kReportedWithin);
  type(*user_, "r", 0);
  ASSERT_TRUE(waitUntil([&] { return shown() == "wohellor"; })) << "the editor shows " << shown();
  EXPECT_TRUE(waitUntil([&] { return word() == "wor"; })) << "the tracker has " << word();

  backend_.reset();  // ends the tap's run()
  tracker.reset();
}

// Qt forwards keys only while some client listens for an object event, which
// the tap's own registration sees to: the Qt case fails without it.
INSTANTIATE_TEST_SUITE_P(
    Toolkits, WaylandTap,
    ::testing::Values(TapCase{"Gtk", {"zenity", "--entry", "--entry-text="}},
                      TapCase{"Qt", {"featherpad"}},
                      // Forwards no keys: its typing shows as text.
                      TapCase{"Chromium",
                              {"chromium", "--no-sandbox", "--no-first-run", "--disable-gpu",
                               "--password-store=basic", "--user-data-dir=/tmp/mh-tap-chromium",
                               "--ozone-platform=wayland", "--app=file://{page}"}}),
    [](const auto& tested) { return std::string(tested.param.toolkit); });

}  // namespace
}  // namespace mh::wayland
