// What every AT-SPI attribute read hands back: the value, and a rectangle in
// the platform's form.
#pragma once

#include <atspi/atspi.h>

#include "platform/accessibility.h"

namespace mh::atspi {

inline platform::AxError answer(platform::AxValue* value, platform::AxValue result) {
  *value = std::move(result);
  return platform::kAxSuccess;
}

inline platform::Rect rectOf(const AtspiRect& r) {
  return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
          static_cast<double>(r.height)};
}

}  // namespace mh::atspi
