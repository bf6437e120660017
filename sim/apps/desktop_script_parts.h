// The scriptable applications of the simulated desktop, each in its own file.
// Each recognises its scripts by exact text and answers absent for any other.
// Called with the desktop's mutex held.
#pragma once

#include <optional>
#include <string>

#include "platform/scripting.h"

namespace mh::sim {

class Desktop;

// "tell application id ... to activate" and the System Events frontmost
// script (scripts_activation.cc).
std::optional<platform::ScriptOutcome> runActivationScript(Desktop& desktop,
                                                           const std::string& source);
// Word and PowerPoint (scripts_office.cc).
std::optional<platform::ScriptOutcome> runOfficeScript(Desktop& desktop, const std::string& source);

}  // namespace mh::sim
