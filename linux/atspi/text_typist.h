// Types text into the focused object as keys would: where a toolkit makes
// no editable-text writes, the accessibility backend writes this way.
#pragma once

#include <functional>
#include <string_view>

namespace mh::atspi {

// False when the text cannot be typed.
using TextTypist = std::function<bool(std::string_view utf8)>;

}  // namespace mh::atspi
