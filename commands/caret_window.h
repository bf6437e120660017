// The few units of text before a caret that the word readers look at, with
// arithmetic that stays defined for any caret an application reports.
#pragma once

#include <cstdint>

namespace mh::commands {

inline constexpr int64_t kCaretWindowUnits = 64;

// max(caret - 64, 0)
inline int64_t caretWindowStart(int64_t caret) {
  return caret <= kCaretWindowUnits ? 0 : caret - kCaretWindowUnits;
}
// max(caret - 1, 0): where the character before the caret starts.
inline int64_t characterBeforeCaret(int64_t caret) { return caret <= 0 ? 0 : caret - 1; }

}  // namespace mh::commands
