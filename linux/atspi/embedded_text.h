// Text attributes of an object that embeds others (a web document, a
// paragraph with links): its text is read with the embedded objects' text
// in place, and every offset and range counts in that text.
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <string_view>

#include "linux/atspi/flat_text.h"
#include "linux/atspi/recent_page_reads.h"
#include "platform/accessibility.h"

namespace mh::atspi {

// For the names the Text interface answers (atspi_text.cc asks these
// first): nothing when the object embeds no others. Lines answer
// unsupported (the logic falls back to the range's bounds). With a window,
// the text is the window's, and every offset counts from its start.
std::optional<platform::AxError> copyEmbeddedTextAttribute(AtspiAccessible* accessible,
                                                           std::string_view name,
                                                           platform::AxValue* value,
                                                           RecentPageReads& pageReads,
                                                           const TextWindow* window = nullptr);
std::optional<platform::AxError> copyEmbeddedTextParameterizedAttribute(
    AtspiAccessible* accessible, std::string_view name, const platform::AxValue& parameter,
    platform::AxValue* value, RecentPageReads& pageReads, const TextWindow* window = nullptr);
std::optional<platform::AxError> setEmbeddedTextAttribute(AtspiAccessible* accessible,
                                                          std::string_view name,
                                                          const platform::AxValue& value,
                                                          const TextWindow* window = nullptr);

// The deepest object whose own text holds the whole selection, for a write
// over it; nothing, with *error set, when no one object does (a selection
// from one paragraph into the next).
Accessible selectionHolder(AtspiAccessible* accessible, const TextWindow* window,
                           platform::AxError* error);

// The screen bounds of a range of units: the union of what each object's
// own text under it covers; an empty range is the caret there.
platform::AxError boundsOfRange(const FlatText& flat, int64_t start, int64_t end,
                                platform::AxValue* value);

}  // namespace mh::atspi
