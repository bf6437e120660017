// The simulated text layout: where each UTF-16 unit of an element's text sits
// on screen and which line holds it. Every query of an element's text
// geometry goes through here, so bounds, lines and marker ranges agree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"
#include "sim/model/model_ax.h"

namespace mh::sim {

struct TextLine {
  int64_t start = 0;
  int64_t contentEnd = 0;  // before the line feed that ends the line, if any
  int64_t end = 0;         // after it: the next line's start
  bool startsAfterWrap = false;
};

class TextLayout {
 public:
  TextLayout(const std::u16string& text, const SimTextLayout& layout);

  int64_t size() const { return size_; }
  const std::vector<TextLine>& lines() const { return lines_; }
  // 0 <= location, 0 <= length, location + length <= size.
  bool isValidRange(int64_t location, int64_t length) const;
  // For 0 <= index <= size: the last line starting at or before it, so a
  // position where a line wraps belongs to the line below.
  int64_t lineOf(int64_t index) const;
  // The whole line, its line feed included.
  platform::Range rangeOfLine(int64_t line) const;
  // The visible line around a position (no line feed), as text markers see
  // it; the left one is the line above when the position is a wrap point.
  platform::Range visibleLine(int64_t index) const;
  platform::Range leftVisibleLine(int64_t index) const;
  // Enclosing rectangle of a valid range; a caret, and a line feed, is a
  // zero-width line box.
  platform::Rect bounds(int64_t location, int64_t length) const;
  // Enclosing rectangle of the whole text (at least one glyph wide).
  platform::Rect frame() const;

 private:
  platform::Rect unitBox(int64_t line, int64_t column, int64_t units) const;

  SimTextLayout layout_;
  int64_t size_ = 0;
  std::vector<TextLine> lines_;
};

}  // namespace mh::sim
