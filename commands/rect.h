// RECT: on-screen rectangles of a piece of the pinned selection.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::commands {

void handleRect(platform::Platform& p, State& s, const std::string& id, int64_t start,
                int64_t length, const std::string& encodedText);

}  // namespace mh::commands
