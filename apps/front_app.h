// Which process, other than the helper and its host, is in front.
#pragma once

#include <optional>

#include "platform/platform.h"

namespace mh::apps {

inline constexpr float kSystemWideTimeoutSeconds = 0.35f;
inline constexpr uint32_t kFrontWindowListOptions =
    platform::kWindowListOnScreenOnly | platform::kWindowListExcludeDesktopElements;

std::optional<platform::Pid> frontmostPid(platform::Platform& p);
bool isAppActive(platform::Platform& p, platform::Pid pid);

}  // namespace mh::apps
