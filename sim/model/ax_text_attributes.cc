// Text attributes of simulated text elements: value, selection, ranges,
// lines, bounds, and text markers over the element's own text.
#include <algorithm>
#include <memory>

#include "sim/model/ax_text_layout.h"
#include "sim/model/ax_tree_parts.h"
#include "sim/model/sim_element.h"
#include "text/unicode.h"

namespace mh::sim {

namespace {

using platform::AxError;
using platform::AxValue;
using platform::kAxErrorIllegalArgument;
using platform::kAxSuccess;

TextLayout layoutOf(const SimElement& e) { return TextLayout(e.text, e.layout); }

std::string slice(const SimElement& e, int64_t location, int64_t length) {
  return text::toUtf8(std::u16string_view(e.text).substr(static_cast<size_t>(location),
                                                         static_cast<size_t>(length)));
}

// A scenario or a key press may leave the selection outside the text.
platform::Range clampedSelection(const SimElement& e) {
  const auto size = static_cast<int64_t>(e.text.size());
  const int64_t location = std::clamp<int64_t>(e.selection.location, 0, size);
  return {location, std::clamp<int64_t>(e.selection.length, 0, size - location)};
}

platform::TextMarker marker(const SimElement& e, int64_t index) {
  return {std::make_shared<SimTextMarker>(e.id, index)};
}

platform::TextMarkerRange markerRange(const SimElement& e, platform::Range r) {
  return {marker(e, r.location), marker(e, r.location + r.length)};
}

// The index of one of this element's markers that still lies in its text.
std::optional<int64_t> markerIndex(const SimElement& e, const platform::TextMarker& m) {
  const auto* sim = dynamic_cast<const SimTextMarker*>(m.data.get());
  if (!sim || sim->element != e.id || sim->index < 0 ||
      sim->index > static_cast<int64_t>(e.text.size()))
    return std::nullopt;
  return sim->index;
}

std::optional<platform::Range> markerRangeParameter(const SimElement& e, const AxValue& p) {
  const auto* r = std::get_if<platform::TextMarkerRange>(&p);
  if (!r) return std::nullopt;
  const auto start = markerIndex(e, r->start), end = markerIndex(e, r->end);
  if (!start || !end) return std::nullopt;
  const auto [lo, hi] = std::minmax(*start, *end);
  return platform::Range{lo, hi - lo};
}

std::optional<int64_t> markerParameter(const SimElement& e, const AxValue& p) {
  const auto* m = std::get_if<platform::TextMarker>(&p);
  return m ? markerIndex(e, *m) : std::nullopt;
}

std::optional<platform::Range> rangeParameter(const TextLayout& layout, const AxValue& p) {
  const auto* r = std::get_if<platform::Range>(&p);
  if (!r || !layout.isValidRange(r->location, r->length)) return std::nullopt;
  return *r;
}

std::optional<int64_t> integerParameter(const AxValue& p) {
  const auto* n = std::get_if<int64_t>(&p);
  return n ? std::optional<int64_t>(*n) : std::nullopt;
}

AxError answer(AxValue* value, AxValue result) {
  *value = std::move(result);
  return kAxSuccess;
}

std::optional<AxError> markerParameterized(const SimElement& e, std::string_view name,
                                           const AxValue& p, AxValue* value) {
  const TextLayout layout = layoutOf(e);
  if (name == "AXStringForTextMarkerRange" || name == "AXBoundsForTextMarkerRange" ||
      name == "AXLengthForTextMarkerRange") {
    const auto r = markerRangeParameter(e, p);
    if (!r) return kAxErrorIllegalArgument;
    if (name == "AXStringForTextMarkerRange")
      return answer(value, slice(e, r->location, r->length));
    if (name == "AXLengthForTextMarkerRange") return answer(value, r->length);
    return answer(value, layout.bounds(r->location, r->length));
  }
  if (name == "AXIndexForTextMarker" || name == "AXLineTextMarkerRangeForTextMarker" ||
      name == "AXLeftLineTextMarkerRangeForTextMarker") {
    const auto index = markerParameter(e, p);
    if (!index) return kAxErrorIllegalArgument;
    if (name == "AXIndexForTextMarker") return answer(value, *index);
    if (name == "AXLineTextMarkerRangeForTextMarker")
      return answer(value, markerRange(e, layout.visibleLine(*index)));
    return answer(value, markerRange(e, layout.leftVisibleLine(*index)));
  }
  if (name == "AXTextMarkerForIndex") {
    const auto index = integerParameter(p);
    if (!index || *index < 0 || *index > layout.size()) return kAxErrorIllegalArgument;
    return answer(value, marker(e, *index));
  }
  return std::nullopt;
}

}  // namespace

std::optional<AxError> textAttribute(const SimElement& e, std::string_view name, AxValue* value) {
  if (!e.hasText) return std::nullopt;
  const platform::Range selection = clampedSelection(e);
  const auto size = static_cast<int64_t>(e.text.size());
  if (name == "AXValue") return answer(value, text::toUtf8(e.text));
  if (name == "AXSelectedText")
    return answer(value, slice(e, selection.location, selection.length));
  if (name == "AXSelectedTextRange") return answer(value, selection);
  if (name == "AXNumberOfCharacters") return answer(value, size);
  if (name == "AXVisibleCharacterRange") return answer(value, platform::Range{0, size});
  if (name == "AXInsertionPointLineNumber")
    return answer(value, layoutOf(e).lineOf(selection.location));
  if (!e.textMarkers) return std::nullopt;
  if (name == "AXSelectedTextMarkerRange") return answer(value, markerRange(e, selection));
  if (name == "AXStartTextMarker") return answer(value, marker(e, 0));
  if (name == "AXEndTextMarker") return answer(value, marker(e, size));
  return std::nullopt;
}

std::optional<AxError> textParameterizedAttribute(const SimElement& e, std::string_view name,
                                                  const AxValue& p, AxValue* value) {
  if (!e.hasText) return std::nullopt;
  const TextLayout layout = layoutOf(e);
  if (name == "AXStringForRange" || name == "AXBoundsForRange") {
    const auto r = rangeParameter(layout, p);
    if (!r) return kAxErrorIllegalArgument;
    if (name == "AXStringForRange") return answer(value, slice(e, r->location, r->length));
    return answer(value, layout.bounds(r->location, r->length));
  }
  if (name == "AXLineForIndex") {
    const auto index = integerParameter(p);
    if (!index || *index < 0 || *index > layout.size()) return kAxErrorIllegalArgument;
    return answer(value, layout.lineOf(*index));
  }
  if (name == "AXRangeForLine") {
    const auto line = integerParameter(p);
    if (!line || *line < 0 || *line >= static_cast<int64_t>(layout.lines().size()))
      return kAxErrorIllegalArgument;
    return answer(value, layout.rangeOfLine(*line));
  }
  if (!e.textMarkers) return std::nullopt;
  return markerParameterized(e, name, p, value);
}

std::optional<AxError> setTextAttribute(SimElement& e, std::string_view name,
                                        const AxValue& value) {
  if (!e.hasText) return std::nullopt;
  if (name == "AXSelectedText") {
    const auto* inserted = std::get_if<std::string>(&value);
    if (!inserted) return kAxErrorIllegalArgument;
    if (e.rejectsSelectedTextWrites) return platform::kAxErrorFailure;
    if (!e.acceptsSelectedTextWrites) return kAxSuccess;
    const platform::Range at = clampedSelection(e);
    const std::u16string units = text::toUtf16(*inserted);
    e.text.replace(static_cast<size_t>(at.location), static_cast<size_t>(at.length), units);
    const auto length = static_cast<int64_t>(units.size());
    e.selection = e.keepsSelectionAfterInsert ? platform::Range{at.location, length}
                                              : platform::Range{at.location + length, 0};
    return kAxSuccess;
  }
  if (name == "AXSelectedTextRange") {
    const auto* range = std::get_if<platform::Range>(&value);
    if (!range) return kAxErrorIllegalArgument;
    if (e.rejectsSelectedRangeWrites) return platform::kAxErrorFailure;
    if (!layoutOf(e).isValidRange(range->location, range->length)) return kAxErrorIllegalArgument;
    e.selection = *range;
    return kAxSuccess;
  }
  return std::nullopt;
}

platform::Rect derivedTextFrame(const SimElement& e) { return layoutOf(e).frame(); }

}  // namespace mh::sim
