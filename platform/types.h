// Plain value types shared by every platform interface. No OS headers here.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace mh::platform {

using Pid = int32_t;

// Location and length in UTF-16 code units (CFRange-like).
struct Range {
  int64_t location = 0;
  int64_t length = 0;
  friend bool operator==(const Range&, const Range&) = default;
};

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Global screen points, origin top-left of the main display, y grows down
// (CGRect-like). Width and height may be negative, as CoreGraphics allows.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  static Rect null() { return {INFINITY, INFINITY, 0, 0}; }
  bool isNull() const { return std::isinf(x) && std::isinf(y); }
  // Null, or zero width or height: CGRectIsEmpty.
  bool isEmpty() const { return isNull() || width == 0 || height == 0; }
  double minX() const { return width < 0 ? x + width : x; }
  double maxX() const { return width < 0 ? x : x + width; }
  double minY() const { return height < 0 ? y + height : y; }
  double maxY() const { return height < 0 ? y : y + height; }
  double midX() const { return x + width * 0.5; }
  double midY() const { return y + height * 0.5; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace mh::platform
