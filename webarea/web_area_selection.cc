// Placeholder until the web-area readers land.
#include "webarea/web_area_selection.h"
namespace mh::webarea {
const std::unordered_set<std::string>& webAreaContainerRoles() {
  static const std::unordered_set<std::string> roles;
  return roles;
}
std::optional<WebAreaSelection> extractWebAreaSelection(platform::Platform&,
                                                        const platform::AxElement&) {
  return std::nullopt;
}
std::optional<WebAreaSelection> webAreaSelection(platform::Platform&, platform::Pid, bool) {
  return std::nullopt;
}
std::optional<ChromiumSelection> chromiumSelection(platform::Platform&, platform::Pid, int) {
  return std::nullopt;
}
}  // namespace mh::webarea
