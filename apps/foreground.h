// FG and FGEXTERNAL: which application and window are in front.
#pragma once

#include <string>

#include "platform/platform.h"

namespace mh::apps {

void handleFg(platform::Platform& p, const std::string& id);
void handleFgExternal(platform::Platform& p, const std::string& id,
                      const std::string& excludedPidText);
// "x,y,w,h" of the pid's frontmost window larger than 50 x 50, or empty.
std::string frontWindowBounds(platform::Platform& p, platform::Pid pid);

}  // namespace mh::apps
