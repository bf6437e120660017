// FG and FGEXTERNAL: which application and window are in front.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::apps {

// FG's bounds: a window wider and taller than this.
inline constexpr double kFgMinSideExclusive = 50;
// FGEXTERNAL: a window at least this wide and this tall.
inline constexpr double kExternalMinWidth = 80;
inline constexpr double kExternalMinHeight = 60;
inline constexpr const char* kHostBundleId = "com.quorvel.desktop";

void handleFg(platform::Platform& p, State& s, const std::string& id);
void handleFgExternal(platform::Platform& p, State& s, const std::string& id,
                      const std::string& excludedPidText);
// "x,y,w,h" of the pid's frontmost window larger than 50 x 50, or empty. A
// window whose numbers cannot all be written as 64-bit integers (not finite,
// or too large) does not qualify, so the next one may.
std::string frontWindowBounds(platform::Platform& p, platform::Pid pid);
// The rounded "x,y,w,h"; absent when a number cannot be written.
std::optional<std::string> boundsText(const platform::Rect& rect);

}  // namespace mh::apps
