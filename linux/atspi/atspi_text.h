// Text attributes over AT-SPI's Text and EditableText interfaces. AT-SPI
// counts code points; every offset and range here is converted to UTF-16
// units on the way out and back on the way in.
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <string_view>

#include "platform/accessibility.h"

namespace mh::atspi {

// Each gives nothing when the name is not a text attribute it answers, and
// kAxErrorAttributeUnsupported when the object has no text.
std::optional<platform::AxError> copyTextAttribute(AtspiAccessible* accessible,
                                                   std::string_view name, platform::AxValue* value);
std::optional<platform::AxError> copyTextParameterizedAttribute(AtspiAccessible* accessible,
                                                                std::string_view name,
                                                                const platform::AxValue& parameter,
                                                                platform::AxValue* value);
std::optional<platform::AxError> setTextAttribute(AtspiAccessible* accessible,
                                                  std::string_view name,
                                                  const platform::AxValue& value);

}  // namespace mh::atspi
