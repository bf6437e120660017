#include "linux/terminal_keys.h"

#include <gtest/gtest.h>

#include "platform/events.h"

namespace mh::linux_backend {
namespace {

constexpr uint64_t kControl = platform::kFlagControl;
constexpr uint64_t kControlShift = platform::kFlagControl | platform::kFlagShift;

TEST(TerminalKeys, TerminalsTakeTheirOwnChordsAndXtermNone) {
  struct Case {
    const char* instance;
    const char* wmClass;
    std::optional<uint64_t> flags;
  };
  const Case cases[] = {
      {"mousepad", "Mousepad", kControl},
      {"chromium", "Chromium", kControl},
      {"xterm", "XTerm", std::nullopt},
      {"sakura", "Sakura", kControlShift},
      {"gnome-terminal-server", "Gnome-terminal", kControlShift},
      {"konsole", "konsole", kControlShift},
      {"urxvt", "URxvt", platform::kFlagControl | platform::kFlagOption},
      // Either half names it; names differ from the list only in case.
      {"Alacritty", "Alacritty", kControlShift},
      // On Wayland the app id stands for both halves.
      {"foot", "foot", kControlShift},
      {"org.gnome.Console", "org.gnome.Console", kControlShift},
      {"", "", kControl},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clipboardChordFlags(c.instance, c.wmClass), c.flags) << c.wmClass;
    EXPECT_EQ(isTerminal(c.instance, c.wmClass), c.flags != kControl) << c.wmClass;
  }
}

// How a key event goes out in the focused window; the window is asked only
// for the keys that depend on it.
TEST(TerminalKeys, StrokesFollowTheFocusedWindowOnlyWhereTheyMust) {
  constexpr uint16_t kC = 8, kV = 9, kLeft = 123, kReturn = 36;
  constexpr uint64_t kCommand = platform::kFlagCommand, kShift = platform::kFlagShift;
  struct Case {
    uint16_t keyCode;
    uint64_t flags;
    const char* window;
    std::optional<TerminalStroke> stroke;
    bool asksTheWindow;
  };
  const Case cases[] = {
      {kV, kCommand, "mousepad", TerminalStroke{'v', kControl}, true},
      {kV, kCommand, "foot", TerminalStroke{'v', kControlShift}, true},
      {kC, kCommand, "xterm", std::nullopt, true},
      {kV, kCommand, "xterm", TerminalStroke{0xff63 /* Insert */, kShift, true}, true},
      {kV, kCommand, "urxvt", TerminalStroke{'v', kControl | platform::kFlagOption}, true},
      {kLeft, kShift, "foot", TerminalStroke{0xff08 /* BackSpace */, 0}, true},
      {kLeft, kShift, "mousepad", TerminalStroke{0xff51 /* Left */, kShift}, true},
      {kReturn, 0, "xterm", TerminalStroke{0xff0d /* Return */, 0}, false},
      {kV, kCommand | kShift, "xterm", TerminalStroke{'v', kCommand | kShift}, false},
  };
  for (const Case& c : cases) {
    bool asked = false;
    const auto stroke = strokeFor(c.keyCode, c.flags, [&] {
      asked = true;
      return std::pair<std::string, std::string>{c.window, c.window};
    });
    ASSERT_EQ(stroke.has_value(), c.stroke.has_value()) << c.keyCode << " in " << c.window;
    if (stroke) {
      EXPECT_EQ(stroke->key, c.stroke->key) << c.keyCode << " in " << c.window;
      EXPECT_EQ(stroke->flags, c.stroke->flags) << c.keyCode << " in " << c.window;
      EXPECT_EQ(stroke->throughPrimary, c.stroke->throughPrimary)
          << c.keyCode << " in " << c.window;
    }
    EXPECT_EQ(asked, c.asksTheWindow) << c.keyCode << " in " << c.window;
  }
}

}  // namespace
}  // namespace mh::linux_backend
