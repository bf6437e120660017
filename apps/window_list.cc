#include "apps/window_list.h"

#include <algorithm>
#include <limits>

namespace mh::apps {

std::optional<std::vector<platform::WindowEntry>> copyWindowDictionaries(platform::Platform& p) {
  auto list = p.windows.copyWindowList(kFrontWindowListOptions, 0);
  if (!list) return std::nullopt;
  const bool allDictionaries = std::all_of(
      list->begin(), list->end(), [](const platform::WindowEntry& w) { return w.isDictionary; });
  if (!allDictionaries) return std::nullopt;
  return list;
}

std::optional<int64_t> integerValue(const platform::WindowNumber& number) {
  if (const auto* value = std::get_if<int64_t>(&number)) return *value;
  return std::nullopt;
}

bool isLayerZero(const platform::WindowEntry& window) {
  return integerValue(window.layer) == int64_t{0};
}

std::optional<platform::Pid> ownerPid(const platform::WindowEntry& window) {
  const auto owner = integerValue(window.ownerPid);
  if (!owner || *owner < std::numeric_limits<platform::Pid>::min() ||
      *owner > std::numeric_limits<platform::Pid>::max())
    return std::nullopt;
  return static_cast<platform::Pid>(*owner);
}

}  // namespace mh::apps
