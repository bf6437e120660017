#include "apps/app_classification.h"

#include "text/unicode.h"

namespace mh::apps {

CachedAppInfo classifyApp(const std::optional<std::string>& bundleId,
                          const std::optional<std::string>& localizedName) {
  CachedAppInfo info;
  info.bundleId = bundleId.value_or("");
  info.localizedName = localizedName.value_or("");
  const std::string lowerId = text::toLower(info.bundleId);
  const std::string lowerName = text::toLower(info.localizedName);
  const auto browser = browserToken(bundleId);
  info.isBrowser = browser.has_value();
  info.isOutlook = lowerId.find("outlook") != std::string::npos ||
                   lowerName.find("outlook") != std::string::npos;
  // Office ids are compared exactly as the system reports them.
  info.isPowerPoint = info.bundleId == "com.microsoft.Powerpoint";
  info.isWord = info.bundleId == "com.microsoft.Word";
  info.isOneNote = info.bundleId == "com.microsoft.onenote.mac";
  info.isIWork = lowerId.starts_with("com.apple.iwork.");
  info.token = info.isOutlook ? "outlook" : browser ? *browser : info.localizedName;
  return info;
}

}  // namespace mh::apps
