// Reading the window server's list the way FG, FGEXTERNAL and the front-app
// fallback need it: only whole integers count as layers and owners.
#pragma once

#include <optional>
#include <vector>

#include "platform/platform.h"

namespace mh::apps {

inline constexpr uint32_t kFrontWindowListOptions =
    platform::kWindowListOnScreenOnly | platform::kWindowListExcludeDesktopElements;

// The on-screen list front to back; absent when there is none or when any
// entry is not a dictionary (the list as a whole is then unusable).
std::optional<std::vector<platform::WindowEntry>> copyWindowDictionaries(platform::Platform& p);

// The value when it is an integer; reals and texts never count.
std::optional<int64_t> integerValue(const platform::WindowNumber& number);
bool isLayerZero(const platform::WindowEntry& window);
// The owner when it is an integer a pid can hold; an owner beyond 32 bits
// names no process we could report.
std::optional<platform::Pid> ownerPid(const platform::WindowEntry& window);

}  // namespace mh::apps
