// On-screen rectangles of a text range, one per visual line.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace mh::ax {

std::vector<platform::Rect> rectsForRange(platform::Platform& p,
                                          const platform::AxElement& element,
                                          platform::Range range);
std::vector<platform::Rect> lineRectsForWebArea(platform::Platform& p,
                                                const platform::AxElement& element,
                                                platform::Range range);

}  // namespace mh::ax
