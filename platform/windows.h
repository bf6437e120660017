// The window server's on-screen window list. Interface and value types only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/types.h"

namespace mh::platform {

// A dictionary value as the window server may hand it out: the logic accepts
// only integers where it wants integers.
using WindowNumber = std::variant<std::monostate, int64_t, double, std::string>;

struct WindowEntry {
  bool isDictionary = true;     // false: an entry of some other type
  WindowNumber layer;           // kCGWindowLayer
  WindowNumber ownerPid;        // kCGWindowOwnerPID
  std::optional<Rect> bounds;   // absent, or not convertible to a rectangle
};

inline constexpr uint32_t kWindowListOnScreenOnly = 1;
inline constexpr uint32_t kWindowListExcludeDesktopElements = 16;

class WindowServer {
 public:
  virtual ~WindowServer() = default;
  // Front to back. Absent when the window server gives no list.
  virtual std::optional<std::vector<WindowEntry>> copyWindowList(uint32_t options,
                                                                 uint32_t relativeToWindow) = 0;
};

}  // namespace mh::platform
