// Which keys an application takes as copy and paste. Control-C and
// Control-V everywhere but in terminals, where Control-C interrupts the
// running program and Control-V makes the shell take the next key
// literally: most take Control-Shift-C and Control-Shift-V, rxvt Control-Alt,
// and xterm has no key for the clipboard at all (its selection is PRIMARY).
// Pure rules: no display needed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mh::linux_backend {

// The modifier flags (platform::kFlag...) of the copy or paste chord for a
// window of this WM_CLASS; absent when the application has none, and no key
// may stand in for it.
std::optional<uint64_t> clipboardChordFlags(std::string_view wmInstance, std::string_view wmClass);

}  // namespace mh::linux_backend
