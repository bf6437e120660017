// How the logic's Mac virtual key codes and modifier flags become X keysyms,
// and which keysym types a character. Pure rules: no display needed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mh::linux_backend {

using KeySymbol = unsigned long;  // an X KeySym

// The keysym of the key a Mac virtual key code names; absent for codes with
// no counterpart here.
std::optional<KeySymbol> keysymForVirtualKey(uint16_t keyCode);

// Modifier keysyms to hold down, in pressing order. Command and Control both
// become Control, the shortcut modifier here.
std::vector<KeySymbol> modifierKeysyms(uint64_t flags);

// The Mac virtual key code of the key that produces the keysym, for events
// the user types; kNoVirtualKey for keys the Mac layout has no code for.
// Letters count in either case, as a Mac key code names the key, not its
// level.
inline constexpr uint16_t kNoVirtualKey = 0xFFFF;
uint16_t virtualKeyForKeysym(KeySymbol keysym);

// Event flags for an X modifier mask: Control is the shortcut modifier here,
// so it counts as Command.
uint64_t flagsForModifierMask(unsigned mask);

// The keysym that types the code point; absent for control characters,
// surrogates and values beyond Unicode, which no key types.
std::optional<KeySymbol> keysymForCodePoint(char32_t codePoint);

// The keysyms that type the text, one per code point that has one.
std::vector<KeySymbol> keysymsForText(const std::u16string& text);

}  // namespace mh::linux_backend
