#include "linux/wayland/toplevel_owners.h"

#include <algorithm>
#include <cctype>

namespace mh::wayland {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The kernel keeps 15 bytes of a command name.
constexpr size_t kCommLength = 15;

// The command name an app id stands for: its last dotted part, lower case.
std::string commandNameOfAppId(const std::string& appId) {
  const size_t dot = appId.rfind('.');
  return lower(dot == std::string::npos ? appId : appId.substr(dot + 1));
}

bool namesProcess(const std::string& appId, const std::string& comm) {
  if (comm.empty()) return false;
  const std::string wanted = commandNameOfAppId(appId);
  const std::string name = lower(comm);
  if (name == wanted) return true;
  return name.size() == kCommLength && wanted.starts_with(name);
}

}  // namespace

std::optional<platform::Pid> ownerOfToplevel(
    const Toplevel& toplevel, const WindowTitles& titles, const OwnedToplevels& owned,
    const std::function<std::optional<std::string>(platform::Pid)>& commandName,
    const std::function<std::vector<std::pair<platform::Pid, std::string>>()>& processes) {
  std::vector<platform::Pid> titled;
  if (!toplevel.title.empty()) {
    for (const auto& [pid, names] : titles) {
      const auto shown = std::count(names.begin(), names.end(), toplevel.title);
      const auto taken = std::count(owned.begin(), owned.end(), std::pair(pid, toplevel.title));
      if (shown > taken && std::find(titled.begin(), titled.end(), pid) == titled.end())
        titled.push_back(pid);
    }
  }
  if (titled.size() == 1) return titled.front();
  if (titled.size() > 1) {
    std::erase_if(titled, [&](platform::Pid pid) {
      return !namesProcess(toplevel.appId, commandName(pid).value_or(""));
    });
    if (titled.size() == 1) return titled.front();
    return std::nullopt;
  }
  if (toplevel.appId.empty()) return std::nullopt;
  std::optional<platform::Pid> named;
  for (const auto& [pid, comm] : processes()) {
    if (!namesProcess(toplevel.appId, comm)) continue;
    if (named) return std::nullopt;  // several: none can be told
    named = pid;
  }
  return named;
}

}  // namespace mh::wayland
