// The keymap of the helper's virtual keyboard, as xkb keymap text: the keys
// of a US keyboard at their usual codes (shortcuts and their modifiers), and
// spare codes each holding one keysym text needs, on a single level so that
// no modifier state can change it. Codes keep their keysym until the spare
// codes run out, then the one typed longest ago is taken. Pure rule: no
// compositor needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace mh::wayland {

using Keysym = uint32_t;

class TypingKeymap {
 public:
  // xkb key codes 9 to 255 (evdev 1 to 247): what every client, Xwayland's
  // included, can take.
  static constexpr uint32_t kMinCode = 9, kMaxCode = 255;

  TypingKeymap();

  // The xkb key code whose first level is the keysym, if the keymap has one.
  std::optional<uint32_t> codeFor(Keysym keysym) const;
  // The modifier mask (as wl_keyboard.modifiers counts it) a modifier
  // keysym sets; 0 for other keysyms.
  static uint32_t modifierMask(Keysym keysym);

  // How many leading keysyms one keymap can hold at once.
  size_t fittingPrefix(std::span<const Keysym> keysyms) const;
  // Gives each keysym a code, taking those typed longest ago once the spare
  // codes run out. False, with nothing changed, when they do not all fit.
  // `changed` tells whether the keymap text changed.
  bool bind(std::span<const Keysym> keysyms, bool* changed);

  std::string text() const;

 private:
  struct Spare {
    Keysym keysym = 0;
    uint64_t lastUse = 0;
  };
  bool isBase(Keysym keysym) const;

  std::map<uint32_t, Spare> spare_;  // bound spare codes
  uint64_t uses_ = 0;
};

}  // namespace mh::wayland
