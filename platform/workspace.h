// Running applications: lookup, active state, activation, unhiding, and the
// process's own identity. Interface and value types only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/types.h"

namespace mh::platform {

struct RunningApplication {
  Pid pid = 0;
  std::optional<std::string> bundleId;
  std::optional<std::string> localizedName;
  bool active = false;
  bool hidden = false;
  bool terminated = false;
};

inline constexpr uint32_t kActivateAllWindows = 1;

class Workspace {
 public:
  virtual ~Workspace() = default;
  // A snapshot of the application with that pid, if one runs (or ran and is
  // still known to the system as terminated).
  virtual std::optional<RunningApplication> runningApplication(Pid pid) = 0;
  virtual bool unhide(Pid pid) = 0;
  virtual bool activate(Pid pid, uint32_t options) = 0;
  virtual Pid ownPid() = 0;
  virtual Pid parentPid() = 0;
};

}  // namespace mh::platform
