// Facts about running applications, their classification and token, cached
// per process id.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/platform.h"

namespace mh::apps {

struct CachedAppInfo {
  std::string bundleId;
  std::string localizedName;
  std::string token;
  bool isBrowser = false;
  bool isOutlook = false;
  bool isPowerPoint = false;
  bool isWord = false;
  bool isOneNote = false;
  bool isIWork = false;
};

struct FrontApp {
  std::string token;
  platform::Pid pid = 0;
};

inline constexpr size_t kAppInfoCacheLimit = 128;

std::optional<std::string> browserToken(const std::optional<std::string>& bundleId);
const std::unordered_set<std::string>& browserTokens();

CachedAppInfo getAppInfo(platform::Platform& p, platform::Pid pid);
FrontApp frontApp(platform::Platform& p);
bool isOutlook(platform::Platform& p, platform::Pid pid);
bool isPowerPoint(platform::Platform& p, platform::Pid pid);
bool isWord(platform::Platform& p, platform::Pid pid);
bool isOneNote(platform::Platform& p, platform::Pid pid);
bool isIWork(platform::Platform& p, platform::Pid pid);

// Process-wide cache, main thread only.
std::unordered_map<platform::Pid, CachedAppInfo>& appInfoCache();
void resetAppInfoCache();

}  // namespace mh::apps
