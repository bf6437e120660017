#include "linux/atspi/text_markers.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "linux/atspi/atspi_tree.h"
#include "linux/atspi/ax_answer.h"
#include "linux/atspi/embedded_text.h"
#include "linux/atspi/flat_text.h"
#include "linux/atspi/selection_window.h"

namespace mh::atspi {

namespace {

using platform::AxError;
using platform::AxValue;
using platform::kAxErrorIllegalArgument;
using platform::kAxSuccess;
using platform::TextMarker;
using platform::TextMarkerRange;

class AtspiTextMarker : public platform::TextMarkerData {
 public:
  explicit AtspiTextMarker(TextPosition at) : position(std::move(at)) {}
  const TextPosition position;
};

TextMarker markerAt(TextPosition position) {
  return TextMarker{std::make_shared<const AtspiTextMarker>(std::move(position))};
}

// A marker this backend made; anything else is no marker.
const TextPosition* positionOf(const TextMarker& marker) {
  const auto* ours = dynamic_cast<const AtspiTextMarker*>(marker.data.get());
  return ours ? &ours->position : nullptr;
}

std::optional<int64_t> indexIn(const FlatText& flat, const TextMarker& marker) {
  const TextPosition* position = positionOf(marker);
  if (!position) return std::nullopt;
  return flat.indexOf(position->object.get(), position->offset);
}

// A range's two ends as units of the object's text, in order.
std::optional<std::pair<int64_t, int64_t>> spanOf(const FlatText& flat, const AxValue& parameter) {
  const auto* range = std::get_if<TextMarkerRange>(&parameter);
  if (!range) return std::nullopt;
  const auto start = indexIn(flat, range->start), end = indexIn(flat, range->end);
  if (!start || !end) return std::nullopt;
  return std::minmax(*start, *end);
}

AxError lineFor(const FlatText& flat, const AxValue& parameter, bool leftOfMarker, AxValue* value) {
  const auto* marker = std::get_if<TextMarker>(&parameter);
  const auto index = marker ? indexIn(flat, *marker) : std::nullopt;
  if (!index) return kAxErrorIllegalArgument;
  // Left of a marker lies the character before it; at the very end the
  // last line is the marker's own too.
  const int64_t at = (leftOfMarker || *index == flat.units()) && *index > 0 ? *index - 1 : *index;
  AxError error = kAxSuccess;
  auto line = flat.lineAround(at, &error);
  if (!line) return error;
  return answer(
      value, TextMarkerRange{markerAt(std::move(line->first)), markerAt(std::move(line->second))});
}

constexpr int kClimbLimit = 64;
constexpr char kInsideWebDocumentKey[] = "mh-inside-web-document";

// Markers belong to web content: a native text field answers none, as on
// the Mac. The logic asks each ancestor in turn while it climbs, so every
// object a climb passed is marked with the answer, kept on libatspi's own
// object for it (which it keeps while the object lives): where the toolkit
// sends no roles and parents ahead (Qt), each climb would otherwise cost a
// round trip per step to the top, again from every ancestor. A climb that
// ends without an answer (no parent yet, or too deep) marks nothing.
bool insideWebDocument(AtspiAccessible* accessible) {
  std::vector<Accessible> climbed;
  std::optional<bool> inside;
  Accessible current = Accessible::retain(accessible);
  while (current && !inside && climbed.size() < kClimbLimit) {
    if (const gpointer kept = g_object_get_data(G_OBJECT(current.get()), kInsideWebDocumentKey)) {
      inside = GPOINTER_TO_INT(kept) == 2;
      break;
    }
    const AtspiRole role = atspi_accessible_get_role(current.get(), nullptr);
    if (role == ATSPI_ROLE_DOCUMENT_WEB) inside = true;
    if (role == ATSPI_ROLE_APPLICATION || role == ATSPI_ROLE_DESKTOP_FRAME) inside = false;
    climbed.push_back(current);
    current = Accessible(atspi_accessible_get_parent(current.get(), nullptr));
  }
  if (!inside) return false;
  for (const Accessible& object : climbed)
    g_object_set_data(G_OBJECT(object.get()), kInsideWebDocumentKey,
                      GINT_TO_POINTER(*inside ? 2 : 1));
  return *inside;
}

}  // namespace

std::optional<AxError> copyTextMarkerAttribute(AtspiAccessible* accessible, std::string_view name,
                                               AxValue* value, const TextWindow* window) {
  if (name != "AXSelectedTextMarkerRange") return std::nullopt;
  if (!insideWebDocument(accessible)) return platform::kAxErrorAttributeUnsupported;
  AxError error = kAxSuccess;
  // Found from the caret where it can be: the logic climbs to the page
  // itself while a control in it holds the focus, and the page's own
  // selection costs a walk of the page.
  std::optional<TextWindow> found;
  if (!window && (found = selectionWindow(accessible))) window = &*found;
  auto ends = window ? selectedPositions(*window, &error) : selectedPositions(accessible, &error);
  if (!ends) return error;
  return answer(
      value, TextMarkerRange{markerAt(std::move(ends->first)), markerAt(std::move(ends->second))});
}

std::optional<AxError> copyTextMarkerParameterizedAttribute(
    AtspiAccessible* accessible, std::string_view name, const AxValue& parameter, AxValue* value,
    RecentPageReads& pageReads, const TextWindow* window) {
  const bool known = name == "AXStringForTextMarkerRange" || name == "AXBoundsForTextMarkerRange" ||
                     name == "AXIndexForTextMarker" || name == "AXTextMarkerForIndex" ||
                     name == "AXLineTextMarkerRangeForTextMarker" ||
                     name == "AXLeftLineTextMarkerRangeForTextMarker";
  if (!known) return std::nullopt;
  if (!insideWebDocument(accessible)) return platform::kAxErrorAttributeUnsupported;
  AxError error = kAxSuccess;
  const auto flat = pageReads.read(accessible, window, &error);
  if (!flat) return error;
  if (name == "AXIndexForTextMarker") {
    const auto* marker = std::get_if<TextMarker>(&parameter);
    const auto index = marker ? indexIn(*flat, *marker) : std::nullopt;
    if (!index) return kAxErrorIllegalArgument;
    return answer(value, *index);
  }
  if (name == "AXTextMarkerForIndex") {
    const auto* index = std::get_if<int64_t>(&parameter);
    auto position = index ? flat->positionAt(*index) : std::nullopt;
    if (!position) return kAxErrorIllegalArgument;
    return answer(value, markerAt(std::move(*position)));
  }
  if (name == "AXLineTextMarkerRangeForTextMarker") return lineFor(*flat, parameter, false, value);
  if (name == "AXLeftLineTextMarkerRangeForTextMarker")
    return lineFor(*flat, parameter, true, value);
  const auto span = spanOf(*flat, parameter);
  if (!span) return kAxErrorIllegalArgument;
  if (name == "AXStringForTextMarkerRange")
    return answer(value, flat->slice(span->first, span->second));
  return boundsOfRange(*flat, span->first, span->second, value);
}

}  // namespace mh::atspi
