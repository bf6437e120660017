// WORD and PREVWORD: the word at the caret of the front application.
#pragma once

#include <string>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::commands {

void handleWord(platform::Platform& p, State& s, const std::string& id,
                bool allowSingleTrailingSpace = false);

}  // namespace mh::commands
