// Text attributes over AT-SPI's Text and EditableText interfaces. AT-SPI
// counts code points; every offset and range here is converted to UTF-16
// units on the way out and back on the way in.
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <string_view>

#include "linux/atspi/atspi_text_reader.h"
#include "linux/atspi/recent_page_reads.h"
#include "linux/atspi/text_typist.h"
#include "platform/accessibility.h"

namespace mh::atspi {

// The caret's bounds at a code point: zero wide, at the character's left
// edge, or at the right edge of the last one at the end of the text.
platform::AxError caretBounds(TextReader& text, int64_t offset, platform::AxValue* value);
// Selects code points [start, end) of the object's own text; an empty range
// moves the caret there.
platform::AxError selectCodePoints(TextReader& text, int64_t start, int64_t end);

// Each gives nothing when the name is not a text attribute it answers, and
// kAxErrorAttributeUnsupported when the object has no text. Objects that
// embed others are read whole, kept for a burst, or only as far as a window
// of their text when the handle has one.
std::optional<platform::AxError> copyTextAttribute(AtspiAccessible* accessible,
                                                   std::string_view name, platform::AxValue* value,
                                                   RecentPageReads& pageReads,
                                                   const TextWindow* window = nullptr);
std::optional<platform::AxError> copyTextParameterizedAttribute(
    AtspiAccessible* accessible, std::string_view name, const platform::AxValue& parameter,
    platform::AxValue* value, RecentPageReads& pageReads, const TextWindow* window = nullptr);
// A write of the selected text that the toolkit does not make (Chromium's
// fields refuse editable-text calls, Firefox's answer success and change
// nothing) is typed over the selection instead, when the object has the
// keyboard focus and a typist is given.
std::optional<platform::AxError> setTextAttribute(AtspiAccessible* accessible,
                                                  std::string_view name,
                                                  const platform::AxValue& value,
                                                  const TextTypist& typist = {},
                                                  const TextWindow* window = nullptr);

}  // namespace mh::atspi
