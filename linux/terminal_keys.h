// Keys that mean something else in a terminal. Control-C interrupts the
// running program and Control-V makes the shell take the next key
// literally: most terminals copy and paste on Control-Shift-C and
// Control-Shift-V, rxvt on Control-Alt, and xterm has no key for the
// clipboard at all: it pastes PRIMARY on Shift-Insert. And a terminal selects
// nothing with Shift-Left: the program reading the line edits it, and
// BackSpace takes back the character before the cursor. Terminals are told
// by their WM_CLASS. Pure rules: no display needed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "linux/key_mapping.h"

namespace mh::linux_backend {

// The modifier flags (platform::kFlag...) of the copy or paste chord for a
// window of this WM_CLASS; absent when the application has none, and no key
// may stand in for it.
std::optional<uint64_t> clipboardChordFlags(std::string_view wmInstance, std::string_view wmClass);

bool isTerminal(std::string_view wmInstance, std::string_view wmClass);

// The key and modifiers a key event goes out as in the focused window: the
// copy and paste chords (Command-C, Command-V) become the window's own, and
// Shift-Left becomes BackSpace in a terminal. `windowClass` names the focused
// window's (WM_CLASS instance and class; on Wayland the app id twice) and is
// asked only for those keys. Absent when nothing may be sent: a key with no
// counterpart, or a copy or paste where no key copies or pastes.
struct TerminalStroke {
  KeySymbol key = 0;
  uint64_t flags = 0;
  // A paste whose key pastes PRIMARY: it may go only while PRIMARY holds
  // the clipboard's content, else it pastes the user's selection instead.
  bool throughPrimary = false;
};
std::optional<TerminalStroke> strokeFor(
    uint16_t keyCode, uint64_t flags,
    const std::function<std::pair<std::string, std::string>()>& windowClass);

}  // namespace mh::linux_backend
