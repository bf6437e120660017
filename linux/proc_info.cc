#include "linux/proc_info.h"

#include <fstream>
#include <sstream>

namespace mh::linux_backend {

std::optional<ProcInfo> readProcInfo(platform::Pid pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!stat || !std::getline(stat, line)) return std::nullopt;
  // "PID (COMM) STATE ...": COMM may itself hold spaces and parentheses.
  const size_t open = line.find('(');
  const size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open ||
      close + 2 >= line.size())
    return std::nullopt;
  ProcInfo info;
  info.comm = line.substr(open + 1, close - open - 1);
  const char state = line[close + 2];
  info.terminated = state == 'Z' || state == 'X';
  return info;
}

}  // namespace mh::linux_backend
