// Placeholder until the applications subsystem lands.
#include "apps/app_info.h"
namespace mh::apps {
std::optional<std::string> browserToken(const std::optional<std::string>&) { return std::nullopt; }
const std::unordered_set<std::string>& browserTokens() {
  static const std::unordered_set<std::string> tokens;
  return tokens;
}
CachedAppInfo getAppInfo(platform::Platform&, platform::Pid) { return {}; }
FrontApp frontApp(platform::Platform&) { return {}; }
bool isOutlook(platform::Platform&, platform::Pid) { return false; }
bool isPowerPoint(platform::Platform&, platform::Pid) { return false; }
bool isWord(platform::Platform&, platform::Pid) { return false; }
bool isOneNote(platform::Platform&, platform::Pid) { return false; }
bool isIWork(platform::Platform&, platform::Pid) { return false; }
std::unordered_map<platform::Pid, CachedAppInfo>& appInfoCache() {
  static std::unordered_map<platform::Pid, CachedAppInfo> cache;
  return cache;
}
void resetAppInfoCache() { appInfoCache().clear(); }
}  // namespace mh::apps
