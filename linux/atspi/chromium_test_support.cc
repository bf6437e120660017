#include "linux/atspi/chromium_test_support.h"

namespace mh::atspi::testing {

std::string chromiumMissing() {
  if (std::string missing = desktopMissing(); !missing.empty()) return missing;
  if (std::string leftOut = realAppsLeftOut(); !leftOut.empty()) return leftOut;
  if (!programInstalled("chromium")) return "chromium is not installed";
  return {};
}

std::unique_ptr<ChildApp> startChromium(const std::string& pageUrl) {
  // The renderer's tree reaches the bus only when asked for; no sandbox, as
  // the tests may run as root; no GPU on a virtual display.
  return std::make_unique<ChildApp>(
      std::vector<std::string>{"chromium", "--no-sandbox", "--no-first-run",
                               "--no-default-browser-check", "--disable-gpu",
                               "--force-renderer-accessibility", "--password-store=basic",
                               "--window-size=700,500", "--app=" + pageUrl},
      true);
}

}  // namespace mh::atspi::testing
