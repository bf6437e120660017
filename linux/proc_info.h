// What /proc tells about a process: whether it exists, whether it has ended
// (a zombie its parent has not reaped) and its command name.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace mh::linux_backend {

struct ProcInfo {
  std::string comm;         // the kernel's short command name
  bool terminated = false;  // ended, not yet reaped
};

// Absent when no process has that pid.
std::optional<ProcInfo> readProcInfo(platform::Pid pid);

// Every process that has not ended, with its command name.
std::vector<std::pair<platform::Pid, std::string>> runningProcesses();

}  // namespace mh::linux_backend
