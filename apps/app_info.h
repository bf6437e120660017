// Facts about running applications, their classification and token, cached
// per process id.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::apps {

struct CachedAppInfo {
  std::string bundleId;       // as the system reports it; empty when none
  std::string localizedName;  // empty when none
  std::string token;          // "outlook", else the browser token, else the name
  bool isBrowser = false;
  bool isOutlook = false;
  bool isPowerPoint = false;
  bool isWord = false;
  bool isOneNote = false;
  bool isIWork = false;
  friend bool operator==(const CachedAppInfo&, const CachedAppInfo&) = default;
};

struct FrontApp {
  std::string token;
  platform::Pid pid = 0;
  friend bool operator==(const FrontApp&, const FrontApp&) = default;
};

// Past this many entries the cache is emptied before the next new pid.
inline constexpr size_t kAppInfoCacheLimit = 128;

// The Chromium-family token of a bundle id, compared case-insensitively.
std::optional<std::string> browserToken(const std::optional<std::string>& bundleId);
const std::unordered_set<std::string>& browserTokens();

// Main thread only. The empty record for pids below 1 and pids with no
// running application; only the latter are looked up again next time.
CachedAppInfo getAppInfo(platform::Platform& p, State& s, platform::Pid pid);
// The empty token and pid 0 when nothing is in front.
FrontApp frontApp(platform::Platform& p, State& s);
bool isOutlook(platform::Platform& p, State& s, platform::Pid pid);
bool isPowerPoint(platform::Platform& p, State& s, platform::Pid pid);
bool isWord(platform::Platform& p, State& s, platform::Pid pid);
bool isOneNote(platform::Platform& p, State& s, platform::Pid pid);
bool isIWork(platform::Platform& p, State& s, platform::Pid pid);

// One helper's facts by pid. Main thread only.
struct AppInfoCache {
  std::unordered_map<platform::Pid, CachedAppInfo> entries;
};

}  // namespace mh::apps
