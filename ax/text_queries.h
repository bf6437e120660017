// One-read wrappers over text attributes; each gives a plain value or nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace mh::ax {

struct StringAttr {
  platform::AxError error = platform::kAxSuccess;
  std::optional<std::string> value;
};

// An integer number; a real one counts when it is finite and fits, read as an
// integer (toward zero).
std::optional<int64_t> numberValue(const platform::AxValue& value);

StringAttr copyStringAttr(platform::Platform& p, const platform::AxElement& element,
                          std::string_view name);
std::optional<platform::Range> selectedRange(platform::Platform& p,
                                             const platform::AxElement& element);
std::optional<platform::Rect> boundsForRange(platform::Platform& p,
                                             const platform::AxElement& element, int64_t location,
                                             int64_t length);
std::optional<int64_t> lineForIndex(platform::Platform& p, const platform::AxElement& element,
                                    int64_t index);
std::optional<platform::Range> rangeForLine(platform::Platform& p,
                                            const platform::AxElement& element, int64_t line);
std::optional<std::string> stringForRange(platform::Platform& p, const platform::AxElement& element,
                                          int64_t location, int64_t length);
std::optional<platform::Rect> elementFrame(platform::Platform& p,
                                           const platform::AxElement& element);

}  // namespace mh::ax
