// Text markers over AT-SPI: a marker is a place in one object's own text
// (the object and a code-point offset), so it stays put while the page
// around it is read again. Objects with text inside a web document answer
// them; indexes count UTF-16 units of the asked object's text with what it
// embeds in place.
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <string_view>

#include "linux/atspi/recent_page_reads.h"
#include "platform/accessibility.h"

namespace mh::atspi {

// Nothing when the name is not a marker attribute.
std::optional<platform::AxError> copyTextMarkerAttribute(AtspiAccessible* accessible,
                                                         std::string_view name,
                                                         platform::AxValue* value,
                                                         const TextWindow* window = nullptr);
std::optional<platform::AxError> copyTextMarkerParameterizedAttribute(
    AtspiAccessible* accessible, std::string_view name, const platform::AxValue& parameter,
    platform::AxValue* value, RecentPageReads& pageReads, const TextWindow* window = nullptr);

}  // namespace mh::atspi
