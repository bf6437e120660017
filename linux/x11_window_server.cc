#include "linux/x11_window_server.h"

#include "linux/client_windows.h"
#include "linux/window_layers.h"
#include "linux/x_connection.h"

namespace mh::linux_backend {

std::optional<std::vector<platform::WindowEntry>> X11WindowServer::copyWindowList(
    uint32_t options, uint32_t /*relativeToWindow*/) {
  if (!x_->connected()) return std::nullopt;
  const Atoms& atoms = x_->atoms();
  return x_->with([&](Display* d) {
    const std::vector<Window> order = stackingOrder(d, atoms);
    std::vector<platform::WindowEntry> entries;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const auto window = readClientWindow(d, atoms, *it);
      if (!window) continue;  // destroyed since the list was read
      if ((options & platform::kWindowListOnScreenOnly) && !window->viewable) continue;
      const int64_t layer = layerForType(atoms, window->type);
      if ((options & platform::kWindowListExcludeDesktopElements) && layer == kLayerDesktop)
        continue;
      platform::WindowEntry entry;
      entry.layer = layer;
      if (window->pid) entry.ownerPid = int64_t{*window->pid};
      entry.bounds = window->frame;
      entries.push_back(std::move(entry));
    }
    return entries;
  });
}

}  // namespace mh::linux_backend
