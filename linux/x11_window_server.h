// The window list from the window manager's stacking order: front to back,
// each window's owner pid, frame and layer.
#pragma once

#include <memory>

#include "platform/windows.h"

namespace mh::linux_backend {

class XConnection;

class X11WindowServer final : public platform::WindowServer {
 public:
  explicit X11WindowServer(std::shared_ptr<XConnection> x) : x_(std::move(x)) {}

  // `relativeToWindow` is not used: the whole list is always given. Absent
  // without a display.
  std::optional<std::vector<platform::WindowEntry>> copyWindowList(
      uint32_t options, uint32_t relativeToWindow) override;

 private:
  std::shared_ptr<XConnection> x_;
};

}  // namespace mh::linux_backend
