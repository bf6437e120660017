#include "linux/wayland/sway_window_server.h"

#include "linux/wayland/sway_ipc.h"
#include "linux/wayland/sway_tree.h"
#include "linux/window_layers.h"

namespace mh::wayland {

std::optional<std::vector<platform::WindowEntry>> SwayWindowServer::copyWindowList(
    uint32_t options, uint32_t /*relativeToWindow*/) {
  if (!ipc_) return std::nullopt;
  const auto reply = ipc_->request(SwayMessage::kGetTree);
  if (!reply) return std::nullopt;
  const auto views = parseSwayTree(*reply);
  if (!views) return std::nullopt;
  std::vector<platform::WindowEntry> entries;
  for (const SwayView& view : *views) {
    if ((options & platform::kWindowListOnScreenOnly) && !view.visible) continue;
    const int64_t layer = layerOf(view);
    if ((options & platform::kWindowListExcludeDesktopElements) &&
        layer == linux_backend::kLayerDesktop)
      continue;
    platform::WindowEntry entry;
    entry.layer = layer;
    if (view.pid) entry.ownerPid = int64_t{*view.pid};
    entry.bounds = view.frame;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace mh::wayland
