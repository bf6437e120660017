// Numbers in the Office applications' script answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mh::office {

// The whole text as a C-locale strtod number after every "," became "."; a
// leading white-space or NUL character, or anything left over, gives nothing.
std::optional<double> asDouble(std::string_view text);

// An optional sign and one or more ASCII digits, within int64, nothing else.
std::optional<int64_t> parseDecimalInteger(std::string_view text);

}  // namespace mh::office
