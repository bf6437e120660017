// Keys that mean something else in a terminal. Control-C interrupts the
// running program and Control-V makes the shell take the next key
// literally: most terminals copy and paste on Control-Shift-C and
// Control-Shift-V, rxvt on Control-Alt, and xterm has no key for the
// clipboard at all (its selection is PRIMARY). And a terminal selects
// nothing with Shift-Left: the program reading the line edits it, and
// BackSpace takes back the character before the cursor. Terminals are told
// by their WM_CLASS. Pure rules: no display needed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mh::linux_backend {

// The modifier flags (platform::kFlag...) of the copy or paste chord for a
// window of this WM_CLASS; absent when the application has none, and no key
// may stand in for it.
std::optional<uint64_t> clipboardChordFlags(std::string_view wmInstance, std::string_view wmClass);

bool isTerminal(std::string_view wmInstance, std::string_view wmClass);

}  // namespace mh::linux_backend
