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

}  // namespace
}  // namespace mh::linux_backend
