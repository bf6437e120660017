#include "linux/terminal_keys.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/events.h"

namespace mh::linux_backend {

namespace {

struct TerminalChord {
  std::string_view name;  // either half of WM_CLASS, in lower case
  std::optional<uint64_t> flags;
  bool pastesPrimary = false;  // Shift-Insert pastes PRIMARY
};

constexpr uint64_t kControlShift = platform::kFlagControl | platform::kFlagShift;
constexpr uint64_t kControlAlt = platform::kFlagControl | platform::kFlagOption;

constexpr TerminalChord kTerminals[] = {
    {"xterm", std::nullopt, true},
    {"uxterm", std::nullopt, true},
    {"koi8rxterm", std::nullopt, true},
    {"rxvt", kControlAlt},
    {"urxvt", kControlAlt},
    {"gnome-terminal", kControlShift},
    {"gnome-terminal-server", kControlShift},
    {"org.gnome.terminal", kControlShift},
    {"org.gnome.console", kControlShift},
    {"kgx", kControlShift},
    {"org.gnome.ptyxis", kControlShift},
    {"xfce4-terminal", kControlShift},
    {"mate-terminal", kControlShift},
    {"lxterminal", kControlShift},
    {"qterminal", kControlShift},
    {"konsole", kControlShift},
    {"org.kde.konsole", kControlShift},
    {"sakura", kControlShift},
    {"tilix", kControlShift},
    {"com.gexperts.tilix", kControlShift},
    {"terminator", kControlShift},
    {"guake", kControlShift},
    {"tilda", kControlShift},
    {"roxterm", kControlShift},
    {"terminology", kControlShift},
    {"alacritty", kControlShift},
    {"kitty", kControlShift},
    {"foot", kControlShift},
    {"footclient", kControlShift},
    {"org.wezfurlong.wezterm", kControlShift},
    {"st", kControlShift},
    {"st-256color", kControlShift},
    {"io.elementary.terminal", kControlShift},
    {"deepin-terminal", kControlShift},
    {"cool-retro-term", kControlShift},
};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

const TerminalChord* terminalOf(std::string_view wmInstance, std::string_view wmClass) {
  for (const std::string& name : {lower(wmClass), lower(wmInstance)})
    for (const auto& terminal : kTerminals)
      if (name == terminal.name) return &terminal;
  return nullptr;
}

}  // namespace

std::optional<uint64_t> clipboardChordFlags(std::string_view wmInstance, std::string_view wmClass) {
  const TerminalChord* terminal = terminalOf(wmInstance, wmClass);
  return terminal ? terminal->flags : std::optional<uint64_t>(platform::kFlagControl);
}

bool isTerminal(std::string_view wmInstance, std::string_view wmClass) {
  return terminalOf(wmInstance, wmClass) != nullptr;
}

std::optional<TerminalStroke> strokeFor(
    uint16_t keyCode, uint64_t flags,
    const std::function<std::pair<std::string, std::string>()>& windowClass) {
  constexpr uint16_t kVirtualC = 8, kVirtualV = 9, kVirtualLeftArrow = 123;
  const auto keysym = keysymForVirtualKey(keyCode);
  if (!keysym) return std::nullopt;
  const bool copyOrPaste =
      (keyCode == kVirtualC || keyCode == kVirtualV) && flags == platform::kFlagCommand;
  const bool shiftLeft = keyCode == kVirtualLeftArrow && flags == platform::kFlagShift;
  if (!copyOrPaste && !shiftLeft) return TerminalStroke{*keysym, flags};
  const auto [instance, name] = windowClass();
  if (shiftLeft) {
    // The line's editor takes the character back.
    if (isTerminal(instance, name)) return TerminalStroke{XK_BackSpace, 0};
    return TerminalStroke{*keysym, flags};
  }
  if (const auto chord = clipboardChordFlags(instance, name))
    return TerminalStroke{*keysym, *chord};
  if (const TerminalChord* terminal = terminalOf(instance, name);
      keyCode == kVirtualV && terminal && terminal->pastesPrimary)
    return TerminalStroke{XK_Insert, platform::kFlagShift, /*throughPrimary=*/true};
  return std::nullopt;  // no key copies or pastes there: none is sent
}

}  // namespace mh::linux_backend
