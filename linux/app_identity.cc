#include "linux/app_identity.h"

#include <cctype>

#include "apps/app_info.h"

namespace mh::linux_backend {

namespace {

bool isReverseDns(const std::optional<std::string>& id) {
  if (!id || id->empty() || id->front() == '.' || id->back() == '.') return false;
  return id->find('.') != std::string::npos && id->find_first_of(" /\t") == std::string::npos;
}

std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::optional<std::string> withoutDesktopSuffix(const std::optional<std::string>& file) {
  if (!file) return std::nullopt;
  constexpr std::string_view kSuffix = ".desktop";
  std::string id = *file;
  if (id.size() > kSuffix.size() && id.ends_with(kSuffix)) id.resize(id.size() - kSuffix.size());
  return id;
}

}  // namespace

AppIdentity identifyApplication(const std::optional<WindowIdentity>& window,
                                const std::string& comm) {
  AppIdentity identity;
  if (window) {
    for (const auto& candidate :
         {window->gtkApplicationId, withoutDesktopSuffix(window->desktopFile), window->wmClass,
          window->wmInstance}) {
      if (isReverseDns(candidate)) {
        identity.bundleId = candidate;
        break;
      }
    }
    if (!identity.bundleId) identity.bundleId = nonEmpty(window->wmClass);
    identity.localizedName = nonEmpty(window->wmClass);
  }
  if (!identity.localizedName) identity.localizedName = nonEmpty(comm);
  // X11's class names Chromium "Chromium"; its Wayland app id and its program
  // name say "chromium", a browser family's token, which the host takes for
  // a browser it reads itself, and the helper then reads nothing of it.
  if (identity.localizedName && apps::browserTokens().count(*identity.localizedName)) {
    char& first = identity.localizedName->front();
    first = static_cast<char>(std::toupper(static_cast<unsigned char>(first)));
  }
  return identity;
}

}  // namespace mh::linux_backend
