// Types text into the focused object as keys would: where a toolkit makes
// no editable-text writes, the accessibility backend writes this way.
#pragma once

#include <functional>
#include <string_view>

namespace mh::atspi {

struct TextTypist {
  // False when the text cannot be typed.
  std::function<bool(std::string_view utf8)> type;
  // Whether the keys come from a Wayland keyboard, which toolkits read
  // otherwise than X11's keys.
  bool wayland = false;

  explicit operator bool() const { return static_cast<bool>(type); }
};

}  // namespace mh::atspi
