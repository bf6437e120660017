#include "ax/range_rects.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "ax/text_queries.h"

namespace mh::ax {

namespace {

constexpr int kWebAreaLineLimit = 50;

using platform::AxElement;
using platform::AxValue;
using platform::kAxSuccess;
using platform::Platform;
using platform::Rect;

std::optional<int64_t> checkedEnd(platform::Range range) {
  int64_t end = 0;
  if (__builtin_add_overflow(range.location, range.length, &end)) return std::nullopt;
  return end;
}

int64_t saturatedEnd(platform::Range range) {
  int64_t end = 0;
  if (!__builtin_add_overflow(range.location, range.length, &end)) return end;
  return range.length > 0 ? std::numeric_limits<int64_t>::max()
                          : std::numeric_limits<int64_t>::min();
}

void appendBounds(Platform& p, const AxElement& element, int64_t start, int64_t stop,
                  std::vector<Rect>& rects) {
  if (start >= stop) return;
  if (auto bounds = boundsForRange(p, element, start, stop - start); bounds && !bounds->isEmpty())
    rects.push_back(*bounds);
}

std::vector<Rect> orWholeRange(Platform& p, const AxElement& element, platform::Range range,
                               std::vector<Rect> rects) {
  if (rects.empty()) appendBounds(p, element, range.location, range.location + range.length, rects);
  return rects;
}

}  // namespace

std::vector<Rect> rectsForRange(Platform& p, const AxElement& element, platform::Range range) {
  if (range.length <= 0) return {};
  const auto end = checkedEnd(range);
  if (!end) return {};  // names no text any element can hold
  AxValue role;
  p.ax.copyAttribute(element, "AXRole", &role);
  if (const auto* name = std::get_if<std::string>(&role); name && *name == "AXWebArea")
    return lineRectsForWebArea(p, element, range);

  const auto first = lineForIndex(p, element, range.location);
  const auto last = lineForIndex(p, element, *end - 1);
  if (!first || !last || *last < *first) {
    const auto bounds = boundsForRange(p, element, range.location, range.length);
    return bounds ? std::vector<Rect>{*bounds} : std::vector<Rect>{};
  }
  // A range of L units spans at most L + 1 lines of a sane element, so this
  // bound only stops an element that reports absurd line numbers.
  const uint64_t lineLimit = static_cast<uint64_t>(range.length) + 1;
  std::vector<Rect> rects;
  int64_t line = *first;
  for (uint64_t walked = 1;; ++walked, ++line) {
    if (const auto lineRange = rangeForLine(p, element, line)) {
      appendBounds(p, element, std::max(range.location, lineRange->location),
                   std::min(saturatedEnd(*lineRange), *end), rects);
    }
    if (line == *last || walked == lineLimit) break;
  }
  return orWholeRange(p, element, range, std::move(rects));
}

std::vector<Rect> lineRectsForWebArea(Platform& p, const AxElement& element,
                                      platform::Range range) {
  const auto end = checkedEnd(range);
  if (!end) return {};
  std::vector<Rect> rects;
  int64_t pos = range.location;
  for (int step = 0; step < kWebAreaLineLimit && pos < *end; ++step) {
    AxValue marker;
    if (p.ax.copyParameterizedAttribute(element, "AXTextMarkerForIndex", pos, &marker) !=
            kAxSuccess ||
        !std::holds_alternative<platform::TextMarker>(marker))
      break;
    AxValue line;
    if (p.ax.copyParameterizedAttribute(element, "AXLineTextMarkerRangeForTextMarker", marker,
                                        &line) != kAxSuccess)
      break;
    const auto* lineRange = std::get_if<platform::TextMarkerRange>(&line);
    if (!lineRange) break;
    AxValue index;
    std::optional<int64_t> lineEnd;
    if (p.ax.copyParameterizedAttribute(element, "AXIndexForTextMarker", lineRange->end, &index) ==
        kAxSuccess)
      lineEnd = numberValue(index);
    // Without the line's end, the segment runs to the end of the range.
    const int64_t stop = lineEnd ? std::min(*lineEnd, *end) : *end;
    if (stop > pos) appendBounds(p, element, pos, stop, rects);
    if (!lineEnd || *lineEnd >= *end) break;
    // A line's range ends before its line break: a marker on the break (or on
    // the LF of a CR LF) gives a line that ends at or before it, so the walk
    // steps over it, one unit at a time, still within the step limit.
    pos = *lineEnd > pos ? *lineEnd : pos + 1;
  }
  return orWholeRange(p, element, range, std::move(rects));
}

}  // namespace mh::ax
