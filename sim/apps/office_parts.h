// The simulated Office applications, each in its own file. Each recognises
// its scripts by exact text and answers absent for any other. Called with the
// desktop's mutex held.
#pragma once

#include <optional>
#include <string>

#include "platform/scripting.h"

namespace mh::sim {

class Desktop;

std::optional<platform::ScriptOutcome> runWordScript(Desktop& desktop, const std::string& source);
std::optional<platform::ScriptOutcome> runPowerPointScript(Desktop& desktop,
                                                           const std::string& source);

}  // namespace mh::sim
