// Which process, other than the helper and its host, is in front.
#pragma once

#include <optional>

#include "apps/window_list.h"
#include "platform/platform.h"

namespace mh::apps {

inline constexpr float kSystemWideTimeoutSeconds = 0.35f;

// Main thread only. Never the helper, the host, or a pid below 1.
std::optional<platform::Pid> frontmostPid(platform::Platform& p);
bool isAppActive(platform::Platform& p, platform::Pid pid);

}  // namespace mh::apps
