// SETSEL: replace the selection of a target application.
#pragma once

#include <string>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::commands {

void handleSetSel(platform::Platform& p, State& s, const std::string& id,
                  const std::string& encodedText, const std::string& pidText);

}  // namespace mh::commands
