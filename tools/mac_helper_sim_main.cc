// mac-helper-sim: the very same helper, on a simulated desktop loaded from a
// scenario file (or the default empty desktop). A bad file is refused before
// the helper starts.
#include <cstdio>
#include <string>
#include <vector>

#include "helper/helper.h"
#include "sim/control/control_server.h"
#include "sim/model/desktop.h"
#include "sim/scenario/scenario.h"
#include "sim/sim_command_line.h"

int main(int argc, char** argv) {
  const auto parsed = mh::sim::parseSimCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "mac-helper-sim: %s\n%s", problem->c_str(), mh::sim::kSimUsage);
    return 2;
  }
  const auto& line = std::get<mh::sim::SimCommandLine>(parsed);
  if (line.help) {
    std::fputs(mh::sim::kSimUsage, stdout);
    return 0;
  }
  // Never destroyed: the helper ends with the process while threads still use it.
  static auto* desktop =
      new mh::sim::Desktop(mh::sim::Desktop::Options{.virtualTime = line.virtualTime});
  if (line.scenarioPath) {
    if (auto message = mh::sim::loadScenarioFile(*desktop, *line.scenarioPath)) {
      std::fputs(message->c_str(), stderr);
      return 2;
    }
  }
  if (line.controlSocket) {
    std::string problem;
    // Serves until the process ends, like the desktop it acts on.
    static auto* control =
        mh::sim::ControlServer::start(*desktop, *line.controlSocket, &problem).release();
    if (!control) {
      std::fprintf(stderr, "mac-helper-sim: %s\n", problem.c_str());
      return 2;
    }
  }
  static auto* helper = new mh::helper::Helper(desktop->platform());
  helper->run(stdin);
}
