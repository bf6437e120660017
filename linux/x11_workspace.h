// Running applications as processes (/proc) with the windows they own (X11):
// identity, active and hidden states, activation through the window manager,
// unhiding.
#pragma once

#include <memory>

#include "platform/workspace.h"

namespace mh::linux_backend {

class XConnection;

class X11Workspace final : public platform::Workspace {
 public:
  explicit X11Workspace(std::shared_ptr<XConnection> x) : x_(std::move(x)) {}

  // Any process that exists is an application; a zombie is a terminated one.
  std::optional<platform::RunningApplication> runningApplication(platform::Pid pid) override;
  // Maps and raises its minimized windows; false when it has no window.
  bool unhide(platform::Pid pid) override;
  // Asks the window manager to activate its topmost window; false when it
  // has none. The window manager acts later, or not at all.
  bool activate(platform::Pid pid, uint32_t options) override;
  platform::Pid ownPid() override;
  platform::Pid parentPid() override;

  // The process that owns the window manager's active window, if known.
  std::optional<platform::Pid> activePid();

 private:
  std::shared_ptr<XConnection> x_;
};

}  // namespace mh::linux_backend
