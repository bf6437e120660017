// The classification rules of one application, apart from any lookup.
#pragma once

#include <optional>
#include <string>

#include "apps/app_info.h"

namespace mh::apps {

CachedAppInfo classifyApp(const std::optional<std::string>& bundleId,
                          const std::optional<std::string>& localizedName);

}  // namespace mh::apps
