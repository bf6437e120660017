// How an application is named on a desktop without bundles: a reverse-DNS
// application id when the application declares one, else its window class.
#pragma once

#include <optional>
#include <string>

namespace mh::linux_backend {

struct WindowIdentity {
  std::optional<std::string> gtkApplicationId;  // _GTK_APPLICATION_ID
  std::optional<std::string> desktopFile;       // _KDE_NET_WM_DESKTOP_FILE
  std::optional<std::string> wmInstance;        // WM_CLASS, first half
  std::optional<std::string> wmClass;           // WM_CLASS, second half
};

struct AppIdentity {
  std::optional<std::string> bundleId;
  std::optional<std::string> localizedName;
};

// `comm` is the process's command name, the name of last resort.
AppIdentity identifyApplication(const std::optional<WindowIdentity>& window,
                                const std::string& comm);

}  // namespace mh::linux_backend
