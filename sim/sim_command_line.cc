#include "sim/sim_command_line.h"

namespace mh::sim {

std::variant<SimCommandLine, std::string> parseSimCommandLine(
    const std::vector<std::string>& args) {
  SimCommandLine line;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--control") {
      if (i + 1 == args.size()) return std::string("--control needs a socket path");
      line.controlSocket = args[++i];
    } else if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--virtual-time") {
      line.virtualTime = true;
    } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      line.help = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else if (line.scenarioPath) {
      return "only one scenario file, not " + *line.scenarioPath + " and " + arg;
    } else {
      line.scenarioPath = arg;
    }
  }
  return line;
}

}  // namespace mh::sim
