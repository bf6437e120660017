#include "linux/wayland/toplevel_window_server.h"

#include "linux/wayland/toplevel_desktop.h"
#include "linux/window_layers.h"

namespace mh::wayland {

std::optional<std::vector<platform::WindowEntry>> ToplevelWindowServer::copyWindowList(
    uint32_t options, uint32_t /*relativeToWindow*/) {
  const auto views = desktop_ ? desktop_->views() : std::nullopt;
  if (!views) return std::nullopt;
  std::vector<platform::WindowEntry> entries;
  for (const ToplevelView& view : *views) {
    if ((options & platform::kWindowListOnScreenOnly) && view.toplevel.minimized) continue;
    platform::WindowEntry entry;
    entry.layer = linux_backend::kLayerNormal;
    if (view.pid) entry.ownerPid = int64_t{*view.pid};
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace mh::wayland
