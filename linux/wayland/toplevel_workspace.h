// Running applications as processes (/proc) with the toplevels they own, as
// the foreign toplevel protocol shows them: identity, active and hidden
// (every toplevel minimized) states, activation and unminimizing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/workspace.h"

namespace mh::wayland {

class ToplevelDesktop;

class ToplevelWorkspace final : public platform::Workspace {
 public:
  explicit ToplevelWorkspace(std::shared_ptr<ToplevelDesktop> desktop)
      : desktop_(std::move(desktop)) {}

  std::optional<platform::RunningApplication> runningApplication(platform::Pid pid) override;
  // Unminimizes its toplevels; false when it has none.
  bool unhide(platform::Pid pid) override;
  // Activates its most recently activated toplevel; false when it has none.
  bool activate(platform::Pid pid, uint32_t options) override;
  platform::Pid ownPid() override;
  platform::Pid parentPid() override;
  // The owner and app id of the activated toplevel, if known.
  std::optional<platform::Pid> activePid();
  std::optional<std::string> focusedAppId();

 private:
  std::shared_ptr<ToplevelDesktop> desktop_;
};

}  // namespace mh::wayland
