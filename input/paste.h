// PASTEPID: activate a given application and press Command-V in it.
#pragma once

#include <string>

#include "platform/platform.h"

namespace mh::input {

void handlePastePid(platform::Platform& p, const std::string& id, const std::string& pidText);

}  // namespace mh::input
