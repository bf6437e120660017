// The four texts every current-word adapter answers with: Base64 of the word,
// x or empty, y or empty, and the word's length in UTF-16 units.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mh::office {

using CurrentWordResult = std::array<std::string, 4>;

// x and y are decimal texts, or both empty when no position is given.
CurrentWordResult makeCurrentWordResult(std::string_view word, std::string x = {},
                                        std::string y = {});

// A screen point rounded to decimal texts; nothing when either coordinate is
// not finite or does not fit in int64.
std::optional<std::pair<std::string, std::string>> pointTexts(double x, double y);

}  // namespace mh::office
