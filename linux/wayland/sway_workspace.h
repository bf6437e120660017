// Running applications as processes (/proc) with the views they own in
// sway's layout tree: identity, active and hidden states, activation and
// unhiding through sway commands.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/workspace.h"

namespace mh::wayland {

class SwayIpc;
struct SwayView;

class SwayWorkspace final : public platform::Workspace {
 public:
  explicit SwayWorkspace(std::shared_ptr<SwayIpc> ipc);
  ~SwayWorkspace() override;

  // Any process that exists is an application; a zombie is a terminated one.
  // Hidden: every view it has is in the scratchpad or on a workspace no
  // output shows.
  std::optional<platform::RunningApplication> runningApplication(platform::Pid pid) override;
  // Shows its views hidden in the scratchpad; false when it has no view.
  bool unhide(platform::Pid pid) override;
  // Focuses its most recently focused view, switching workspace or bringing
  // it out of the scratchpad as sway does; false when it has no view or sway
  // refuses.
  bool activate(platform::Pid pid, uint32_t options) override;
  platform::Pid ownPid() override;
  platform::Pid parentPid() override;

  // The process that owns the focused window, if known.
  std::optional<platform::Pid> activePid();
  // The focused window's application id (Wayland app_id), if known.
  std::optional<std::string> focusedAppId();
  // Where the surface of the pid's frontmost view starts on screen: what its
  // accessibility's screen coordinates count from. Absent without a view.
  std::optional<platform::Point> surfaceOrigin(platform::Pid pid);

 private:
  std::optional<std::vector<SwayView>> views();
  std::optional<SwayView> focusedView();

  std::shared_ptr<SwayIpc> ipc_;
};

}  // namespace mh::wayland
