// The window list from sway's layout tree: front to back by focus, each
// view's owner pid, frame and layer.
#pragma once

#include <memory>

#include "platform/windows.h"

namespace mh::wayland {

class SwayIpc;

class SwayWindowServer final : public platform::WindowServer {
 public:
  explicit SwayWindowServer(std::shared_ptr<SwayIpc> ipc) : ipc_(std::move(ipc)) {}

  // `relativeToWindow` is not used: the whole list is always given. Absent
  // when sway does not answer. On-screen views are those sway draws: views on
  // hidden workspaces, in the scratchpad, behind another tab or behind a
  // fullscreen view are left out, as an X11 window manager unmaps them.
  std::optional<std::vector<platform::WindowEntry>> copyWindowList(
      uint32_t options, uint32_t relativeToWindow) override;

 private:
  std::shared_ptr<SwayIpc> ipc_;
};

}  // namespace mh::wayland
