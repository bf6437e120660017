#include "apps/app_info.h"

#include <string_view>

#include "apps/app_classification.h"
#include "apps/front_app.h"
#include "text/unicode.h"

namespace mh::apps {

namespace {

struct BrowserRow {
  std::string_view bundleId;  // lower-cased
  std::string_view token;
};

constexpr BrowserRow kBrowsers[] = {
    {"com.google.chrome", "chrome"},          {"com.google.chrome.canary", "chrome"},
    {"com.google.chrome.beta", "chrome"},     {"com.microsoft.edgemac", "msedge"},
    {"com.microsoft.edgemac.beta", "msedge"}, {"com.microsoft.edgemac.dev", "msedge"},
    {"com.brave.browser", "brave"},           {"com.brave.browser.beta", "brave"},
    {"com.brave.browser.nightly", "brave"},   {"com.operasoftware.opera", "opera"},
    {"com.operasoftware.operanext", "opera"}, {"com.vivaldi.vivaldi", "vivaldi"},
    {"org.chromium.chromium", "chromium"},    {"company.thebrowser.browser", "arc"},
};

}  // namespace

std::optional<std::string> browserToken(const std::optional<std::string>& bundleId) {
  if (!bundleId) return std::nullopt;
  const std::string lowered = text::toLower(*bundleId);
  for (const auto& row : kBrowsers)
    if (row.bundleId == lowered) return std::string(row.token);
  return std::nullopt;
}

const std::unordered_set<std::string>& browserTokens() {
  static const auto* tokens = new std::unordered_set<std::string>{
      "chrome", "msedge", "brave", "opera", "vivaldi", "chromium", "arc"};
  return *tokens;
}

CachedAppInfo getAppInfo(platform::Platform& p, State& s, platform::Pid pid) {
  if (pid <= 0) return {};
  auto& cache = s.appInfo().entries;
  if (auto hit = cache.find(pid); hit != cache.end()) return hit->second;
  if (cache.size() > kAppInfoCacheLimit) cache.clear();
  const auto app = p.workspace.runningApplication(pid);
  if (!app) return {};
  CachedAppInfo info = classifyApp(app->bundleId, app->localizedName);
  cache.emplace(pid, info);
  return info;
}

FrontApp frontApp(platform::Platform& p, State& s) {
  const auto pid = frontmostPid(p);
  if (!pid) return {};
  return {getAppInfo(p, s, *pid).token, *pid};
}

bool isOutlook(platform::Platform& p, State& s, platform::Pid pid) {
  return getAppInfo(p, s, pid).isOutlook;
}
bool isPowerPoint(platform::Platform& p, State& s, platform::Pid pid) {
  return getAppInfo(p, s, pid).isPowerPoint;
}
bool isWord(platform::Platform& p, State& s, platform::Pid pid) {
  return getAppInfo(p, s, pid).isWord;
}
bool isOneNote(platform::Platform& p, State& s, platform::Pid pid) {
  return getAppInfo(p, s, pid).isOneNote;
}
bool isIWork(platform::Platform& p, State& s, platform::Pid pid) {
  return getAppInfo(p, s, pid).isIWork;
}

}  // namespace mh::apps
