#include "sim/model/ax_text_layout.h"

#include <algorithm>

namespace mh::sim {

TextLayout::TextLayout(const std::u16string& text, const SimTextLayout& layout)
    : layout_(layout), size_(static_cast<int64_t>(text.size())) {
  TextLine line;
  for (int64_t i = 0; i < size_; ++i) {
    if (text[static_cast<size_t>(i)] == u'\n') {
      line.contentEnd = i;
      line.end = i + 1;
      lines_.push_back(line);
      line = TextLine{i + 1, i + 1, i + 1, false};
      continue;
    }
    // A full line wraps before its next unit; a line feed still joins it.
    if (layout_.wrapColumns > 0 && i - line.start == layout_.wrapColumns) {
      line.contentEnd = line.end = i;
      lines_.push_back(line);
      line = TextLine{i, i, i, true};
    }
  }
  line.contentEnd = line.end = size_;
  lines_.push_back(line);
}

bool TextLayout::isValidRange(int64_t location, int64_t length) const {
  return location >= 0 && length >= 0 && location <= size_ && length <= size_ - location;
}

int64_t TextLayout::lineOf(int64_t index) const {
  const auto after = std::upper_bound(lines_.begin(), lines_.end(), index,
                                      [](int64_t i, const TextLine& l) { return i < l.start; });
  return std::max<int64_t>(0, (after - lines_.begin()) - 1);
}

platform::Range TextLayout::rangeOfLine(int64_t line) const {
  const TextLine& l = lines_[static_cast<size_t>(line)];
  return {l.start, l.end - l.start};
}

platform::Range TextLayout::visibleLine(int64_t index) const {
  const TextLine& l = lines_[static_cast<size_t>(lineOf(index))];
  return {l.start, l.contentEnd - l.start};
}

platform::Range TextLayout::leftVisibleLine(int64_t index) const {
  const int64_t line = lineOf(index);
  const TextLine& l = lines_[static_cast<size_t>(line)];
  if (line > 0 && l.startsAfterWrap && index == l.start) {
    const TextLine& above = lines_[static_cast<size_t>(line - 1)];
    return {above.start, above.contentEnd - above.start};
  }
  return {l.start, l.contentEnd - l.start};
}

platform::Rect TextLayout::unitBox(int64_t line, int64_t column, int64_t units) const {
  return {layout_.origin.x + static_cast<double>(column) * layout_.glyphWidth,
          layout_.origin.y + static_cast<double>(line) * layout_.lineHeight,
          static_cast<double>(units) * layout_.glyphWidth, layout_.lineHeight};
}

platform::Rect TextLayout::bounds(int64_t location, int64_t length) const {
  const int64_t first = lineOf(location);
  if (length == 0) return unitBox(first, location - lines_[static_cast<size_t>(first)].start, 0);
  const int64_t stop = location + length;
  const int64_t last = lineOf(stop - 1);
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int64_t line = first; line <= last; ++line) {
    const TextLine& l = lines_[static_cast<size_t>(line)];
    const int64_t from = std::max(location, l.start);
    const int64_t visible = std::max<int64_t>(0, std::min(stop, l.contentEnd) - from);
    const platform::Rect box = unitBox(line, from - l.start, visible);
    if (line == first) {
      minX = box.x, minY = box.y, maxX = box.maxX(), maxY = box.maxY();
    } else {
      minX = std::min(minX, box.x), maxX = std::max(maxX, box.maxX()), maxY = box.maxY();
    }
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

platform::Rect TextLayout::frame() const {
  int64_t widest = 1;
  for (const TextLine& l : lines_) widest = std::max(widest, l.contentEnd - l.start);
  return {layout_.origin.x, layout_.origin.y, static_cast<double>(widest) * layout_.glyphWidth,
          static_cast<double>(lines_.size()) * layout_.lineHeight};
}

}  // namespace mh::sim
