// Where Word's caret sits on screen, from Word's own page geometry: the page
// centred in the window, the caret's page below the pages above it, the stack
// shifted up by the scrolled share of what does not fit, 24 points lower.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace mh::office {

struct WordCaretGeometry {
  double x = 0;  // the caret relative to its page, points
  double y = 0;
  double pageNumber = 0;  // the page of the selection's end
  double pageCount = 0;
  double pageWidth = 0;
  double pageHeight = 0;
  double windowLeft = 0;  // screen points
  double windowTop = 0;
  double windowWidth = 0;
  double windowHeight = 0;
  double zoom = 0;      // percent
  double scrolled = 0;  // vertical percent scrolled
};

// The twelve U+001F-separated numbers of the geometry script's answer.
std::optional<WordCaretGeometry> parseWordCaretGeometry(std::string_view answer);

// (left, bottom), rounded. What `top` gives (the focused element's frame)
// replaces the window's top; it is asked only for a usable geometry. Nothing
// for a non-positive page, window or zoom, or a point that does not fit in
// int64.
std::optional<std::pair<int64_t, int64_t>> caretAnchorFromGeometry(
    const WordCaretGeometry& g, const std::function<std::optional<double>()>& top);

}  // namespace mh::office
