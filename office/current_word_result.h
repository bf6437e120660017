// The four texts every current-word adapter answers with: Base64 of the word,
// x or empty, y or empty, and the word's length in UTF-16 units.
#pragma once

#include <array>
#include <string>

namespace mh::office {

using CurrentWordResult = std::array<std::string, 4>;

}  // namespace mh::office
