// Placeholder until the accessibility layer lands.
#include "ax/range_rects.h"
namespace mh::ax {
std::vector<platform::Rect> rectsForRange(platform::Platform&, const platform::AxElement&,
                                          platform::Range) {
  return {};
}
std::vector<platform::Rect> lineRectsForWebArea(platform::Platform&, const platform::AxElement&,
                                                platform::Range) {
  return {};
}
}  // namespace mh::ax
