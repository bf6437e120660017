// Placeholder until the accessibility layer lands.
#include "ax/text_queries.h"
namespace mh::ax {
using platform::AxElement;
using platform::Platform;
StringAttr copyStringAttr(Platform&, const AxElement&, std::string_view) {
  return {platform::kAxErrorFailure, std::nullopt};
}
std::optional<platform::Range> selectedRange(Platform&, const AxElement&) { return std::nullopt; }
std::optional<platform::Rect> boundsForRange(Platform&, const AxElement&, int64_t, int64_t) {
  return std::nullopt;
}
std::optional<int64_t> lineForIndex(Platform&, const AxElement&, int64_t) { return std::nullopt; }
std::optional<platform::Range> rangeForLine(Platform&, const AxElement&, int64_t) {
  return std::nullopt;
}
std::optional<std::string> stringForRange(Platform&, const AxElement&, int64_t, int64_t) {
  return std::nullopt;
}
std::optional<platform::Rect> elementFrame(Platform&, const AxElement&) { return std::nullopt; }
}  // namespace mh::ax
