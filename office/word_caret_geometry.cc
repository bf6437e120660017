#include "office/word_caret_geometry.h"

#include <algorithm>
#include <array>

#include "office/office_numbers.h"
#include "office/script_run.h"
#include "text/coordinates.h"

namespace mh::office {

std::optional<WordCaretGeometry> parseWordCaretGeometry(std::string_view answer) {
  const std::vector<std::string_view> pieces = splitAnswer(answer);
  std::array<double, 12> v{};
  if (pieces.size() != v.size()) return std::nullopt;
  for (size_t i = 0; i < v.size(); ++i) {
    const auto value = asDouble(pieces[i]);
    if (!value) return std::nullopt;
    v[i] = *value;
  }
  return WordCaretGeometry{v[0], v[1], v[2], v[3], v[4],  v[5],
                           v[6], v[7], v[8], v[9], v[10], v[11]};
}

std::optional<std::pair<int64_t, int64_t>> caretAnchorFromGeometry(
    const WordCaretGeometry& g, const std::function<std::optional<double>()>& top) {
  // Written so that a NaN fails the test too.
  if (!(g.pageWidth > 0 && g.pageHeight > 0 && g.windowWidth > 0 && g.windowHeight > 0 &&
        g.zoom > 0))
    return std::nullopt;
  const double scale = g.zoom / 100;
  const double scaledPageWidth = g.pageWidth * scale;
  const double scaledPageHeight = scale * g.pageHeight;
  const double documentHeight = g.pageCount > 1 ? scaledPageHeight * g.pageCount : scaledPageHeight;
  const double contentHeight = documentHeight <= g.windowHeight ? g.windowHeight : documentHeight;
  const double scrollFraction = g.scrolled < 100 ? std::max(g.scrolled, 0.0) / 100 : 1;
  const double windowTop = top().value_or(g.windowTop);
  const double left = g.x * scale + ((g.windowWidth - scaledPageWidth) * 0.5 + g.windowLeft);
  const double pagesAbove = g.pageNumber - 1 > 0 ? g.pageNumber - 1 : 0;
  const double bottom = g.y * scale +
                        (pagesAbove * g.pageHeight * scale +
                         (windowTop - scrollFraction * (contentHeight - g.windowHeight))) +
                        24;
  const auto roundedLeft = text::roundCoordinate(left);
  const auto roundedBottom = text::roundCoordinate(bottom);
  if (!roundedLeft || !roundedBottom) return std::nullopt;
  return std::pair{*roundedLeft, *roundedBottom};
}

}  // namespace mh::office
