#include "linux/proc_info.h"

#include <charconv>
#include <filesystem>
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

std::vector<std::pair<platform::Pid, std::string>> runningProcesses() {
  std::vector<std::pair<platform::Pid, std::string>> processes;
  std::error_code error;
  // Stepped with error codes: a process may go while the listing runs.
  for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    platform::Pid pid = 0;
    const auto [last, parsed] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (parsed != std::errc() || last != name.data() + name.size() || pid <= 0) continue;
    // Gone since the listing, or ended: neither owns a window.
    const auto info = readProcInfo(pid);
    if (info && !info->terminated) processes.emplace_back(pid, info->comm);
  }
  return processes;
}

}  // namespace mh::linux_backend
