// Activation scripts understood by the simulated desktop.
#include "sim/desktop.h"
#include "sim/desktop_script_parts.h"

namespace mh::sim {

std::optional<platform::ScriptOutcome> runActivationScript(Desktop&, const std::string&) {
  return std::nullopt;
}

}  // namespace mh::sim
