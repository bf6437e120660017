#include "apps/app_classification.h"

#include <cctype>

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
  // A family token tells the host and the commands that the host reads the
  // browser itself, which only a browser told by its bundle id is. Linux
  // names Chromium on Wayland by its app id or program, "chromium"; X11
  // names it "Chromium", as this does.
  if (!browser && browserTokens().count(info.token))
    info.token[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(info.token[0])));
  return info;
}

}  // namespace mh::apps
