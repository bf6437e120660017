// The command line of mac-helper-sim: options, then at most one scenario file.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mh::sim {

struct SimCommandLine {
  bool virtualTime = false;
  bool help = false;
  std::optional<std::string> scenarioPath;   // absent: the default empty desktop
  std::optional<std::string> controlSocket;  // --control PATH: the live control channel
};

inline constexpr const char* kSimUsage =
    "usage: mac-helper-sim [--virtual-time] [--control SOCKET] [SCENARIO.json]\n";

// The parsed line, or the problem to show before the usage (exit status 2).
std::variant<SimCommandLine, std::string> parseSimCommandLine(const std::vector<std::string>& args);

}  // namespace mh::sim
