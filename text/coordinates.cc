#include "text/coordinates.h"

#include <cmath>

namespace mh::text {

std::optional<int64_t> roundCoordinate(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::round(value);  // halves away from zero
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0) return std::nullopt;
  return static_cast<int64_t>(rounded);
}

std::string formatCoordinate(double value) {
  const auto rounded = roundCoordinate(value);
  return rounded ? std::to_string(*rounded) : std::string();
}

}  // namespace mh::text
