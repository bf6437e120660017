// PASTEPID: activate a given application and press Command-V in it.
#pragma once

#include <string>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::input {

void handlePastePid(platform::Platform& p, State& s, const std::string& id,
                    const std::string& pidText);

}  // namespace mh::input
