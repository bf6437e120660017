#include "linux/atspi/embedded_text.h"

#include <algorithm>

#include "linux/atspi/atspi_text.h"
#include "linux/atspi/ax_answer.h"
#include "linux/atspi/gerror_result.h"
#include "linux/atspi/selection_window.h"

namespace mh::atspi {

namespace {

using platform::AxError;
using platform::AxValue;
using platform::kAxErrorAttributeUnsupported;
using platform::kAxErrorIllegalArgument;
using platform::kAxSuccess;

// A range of units inside the text, as [start, end).
std::optional<std::pair<int64_t, int64_t>> spanOf(const FlatText& flat, const AxValue& parameter) {
  const auto* range = std::get_if<platform::Range>(&parameter);
  if (!range || range->location < 0 || range->length < 0 || range->location > flat.units() ||
      range->length > flat.units() - range->location)
    return std::nullopt;
  return std::make_pair(range->location, range->location + range->length);
}

std::optional<std::pair<int64_t, int64_t>> selectedSpan(AtspiAccessible* accessible,
                                                        const TextWindow* window,
                                                        const FlatText& flat, AxError* error) {
  const auto ends =
      window ? selectedPositions(*window, error) : selectedPositions(accessible, error);
  if (!ends) return std::nullopt;
  const auto start = flat.indexOf(ends->first.object.get(), ends->first.offset);
  const auto end = flat.indexOf(ends->second.object.get(), ends->second.offset);
  if (!start || !end) {
    // The selection lies beyond what was read of a huge page.
    *error = platform::kAxErrorNoValue;
    return std::nullopt;
  }
  return std::minmax(*start, *end);
}

}  // namespace

AxError boundsOfRange(const FlatText& flat, int64_t start, int64_t end, AxValue* value) {
  if (start == end) {
    const auto position = flat.positionAt(start);
    if (!position) return kAxErrorIllegalArgument;
    TextReader reader(position->object.get());
    if (!reader) return kAxErrorAttributeUnsupported;
    return caretBounds(reader, position->offset, value);
  }
  std::optional<platform::Rect> bounds;
  AxError error = platform::kAxErrorFailure;
  for (const FlatText::Piece& piece : flat.piecesIn(start, end)) {
    TextReader reader(piece.object);
    if (!reader) continue;
    CallError call;
    GMallocPtr<AtspiRect> rect(atspi_text_get_range_extents(
        reader.get(), static_cast<gint>(piece.start), static_cast<gint>(piece.end),
        ATSPI_COORD_TYPE_SCREEN, call.out()));
    if (call.failed()) {
      error = call.code();
      continue;
    }
    if (!rect || rect->width <= 0 || rect->height <= 0) continue;
    const platform::Rect found = rectOf(*rect);
    if (!bounds) {
      bounds = found;
      continue;
    }
    const double minX = std::min(bounds->minX(), found.minX());
    const double minY = std::min(bounds->minY(), found.minY());
    const double maxX = std::max(bounds->maxX(), found.maxX());
    const double maxY = std::max(bounds->maxY(), found.maxY());
    bounds = platform::Rect{minX, minY, maxX - minX, maxY - minY};
  }
  if (!bounds) return error;
  return answer(value, *bounds);
}

std::optional<AxError> copyEmbeddedTextAttribute(AtspiAccessible* accessible, std::string_view name,
                                                 AxValue* value, RecentPageReads& pageReads,
                                                 const TextWindow* window) {
  if (!window && !embedsObjects(accessible)) return std::nullopt;
  if (name == "AXInsertionPointLineNumber") return kAxErrorAttributeUnsupported;
  AxError error = kAxSuccess;
  const auto flat = pageReads.read(accessible, window, &error);
  if (!flat) return error;
  if (name == "AXValue") return answer(value, flat->text());
  if (name == "AXNumberOfCharacters") return answer(value, flat->units());
  const auto span = selectedSpan(accessible, window, *flat, &error);
  if (!span) return error;
  if (name == "AXSelectedText") return answer(value, flat->slice(span->first, span->second));
  return answer(value, platform::Range{span->first, span->second - span->first});
}

std::optional<AxError> copyEmbeddedTextParameterizedAttribute(
    AtspiAccessible* accessible, std::string_view name, const AxValue& parameter, AxValue* value,
    RecentPageReads& pageReads, const TextWindow* window) {
  if (!window && !embedsObjects(accessible)) return std::nullopt;
  if (name == "AXLineForIndex" || name == "AXRangeForLine") return kAxErrorAttributeUnsupported;
  AxError error = kAxSuccess;
  const auto flat = pageReads.read(accessible, window, &error);
  if (!flat) return error;
  const auto span = spanOf(*flat, parameter);
  if (!span) return kAxErrorIllegalArgument;
  if (name == "AXStringForRange") return answer(value, flat->slice(span->first, span->second));
  return boundsOfRange(*flat, span->first, span->second, value);
}

Accessible selectionHolder(AtspiAccessible* accessible, const TextWindow* window, AxError* error) {
  const auto flat = window ? FlatText::read(*window, error) : FlatText::read(accessible, error);
  if (!flat) return {};
  const auto span = selectedSpan(accessible, window, *flat, error);
  if (!span) return {};
  auto places = flat->placesOf(span->first, span->second);
  if (!places) {
    *error = platform::kAxErrorFailure;
    return {};
  }
  return std::move(places->first.object);
}

std::optional<AxError> setEmbeddedTextAttribute(AtspiAccessible* accessible, std::string_view name,
                                                const AxValue& value, const TextWindow* window) {
  if (name != "AXSelectedTextRange" || (!window && !embedsObjects(accessible))) return std::nullopt;
  AxError error = kAxSuccess;
  const auto flat = window ? FlatText::read(*window, &error) : FlatText::read(accessible, &error);
  if (!flat) return error;
  const auto span = spanOf(*flat, value);
  if (!span) return kAxErrorIllegalArgument;
  // AT-SPI selects inside one object's text; a range no object holds whole
  // is beyond it.
  const auto places = flat->placesOf(span->first, span->second);
  if (!places) return platform::kAxErrorFailure;
  TextReader reader(places->first.object.get());
  if (!reader) return kAxErrorAttributeUnsupported;
  return selectCodePoints(reader, places->first.offset, places->second.offset);
}

}  // namespace mh::atspi
