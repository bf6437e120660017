// The selection pinned by the last GETPIN, read by RECT and SETSEL.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace mh::ax {

// Main thread only.
struct PinnedSelection {
  platform::AxElement pinnedElement;
  std::optional<platform::Range> pinnedRange;
  std::string pinnedText;
  platform::Pid pinnedPid = 0;
  std::optional<int64_t> pinnedWordStart;
  std::optional<platform::Range> selectedWordRange;

  // Pins the element's range and text; the word fields stay as they are.
  void set(const platform::AxElement& element, platform::Range range, const std::string& text,
           platform::Pid pid);
  void clear() { *this = {}; }
};

}  // namespace mh::ax
