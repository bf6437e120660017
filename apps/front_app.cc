#include "apps/front_app.h"

#include <variant>

namespace mh::apps {

namespace {

// The accessibility answer, when it names a process other than ours.
std::optional<platform::Pid> focusedApplicationPid(platform::Platform& p,
                                                   const platform::AxElement& systemWide,
                                                   platform::Pid own, platform::Pid parent) {
  platform::AxValue value;
  if (p.ax.copyAttribute(systemWide, "AXFocusedApplication", &value) != platform::kAxSuccess)
    return std::nullopt;
  const auto* app = std::get_if<platform::AxElement>(&value);
  if (!app || !*app) return std::nullopt;
  platform::Pid pid = 0;
  if (p.ax.getPid(*app, &pid) != platform::kAxSuccess) pid = 0;
  if (pid <= 0 || pid == own || pid == parent) return std::nullopt;
  return pid;
}

// The owner of the topmost layer-0 window that is neither ours nor the host's.
std::optional<platform::Pid> topmostOtherWindowOwner(platform::Platform& p, platform::Pid own,
                                                     platform::Pid parent) {
  const auto windows = copyWindowDictionaries(p);
  if (!windows) return std::nullopt;
  for (const auto& window : *windows) {
    if (!isLayerZero(window)) continue;
    const auto owner = ownerPid(window);
    if (owner && *owner > 0 && *owner != own && *owner != parent) return owner;
  }
  return std::nullopt;
}

}  // namespace

std::optional<platform::Pid> frontmostPid(platform::Platform& p) {
  const platform::Pid own = p.workspace.ownPid();
  const platform::Pid parent = p.workspace.parentPid();
  const platform::AxElement systemWide = p.ax.createSystemWide();
  p.ax.setMessagingTimeout(systemWide, kSystemWideTimeoutSeconds);
  // With the host in front, accessibility would only name the host.
  if (!isAppActive(p, parent)) {
    if (auto pid = focusedApplicationPid(p, systemWide, own, parent)) return pid;
  }
  return topmostOtherWindowOwner(p, own, parent);
}

bool isAppActive(platform::Platform& p, platform::Pid pid) {
  const auto app = p.workspace.runningApplication(pid);
  return app && app->active;
}

}  // namespace mh::apps
