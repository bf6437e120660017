// Word and PowerPoint scripts understood by the simulated desktop.
#include "sim/desktop.h"
#include "sim/desktop_script_parts.h"

namespace mh::sim {

std::optional<platform::ScriptOutcome> runOfficeScript(Desktop&, const std::string&) {
  return std::nullopt;
}

std::string describeOffice(const Model& model) {
  return "scripts run: " + std::to_string(model.office.scriptsRun.size()) + "\n";
}

}  // namespace mh::sim
