// Screen numbers in answers: nearest integer, halves away from zero.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mh::text {

// Absent for a value that is not finite or does not fit in int64.
std::optional<int64_t> roundCoordinate(double value);
// Decimal text of the rounded value; empty when it cannot be represented.
std::string formatCoordinate(double value);

}  // namespace mh::text
