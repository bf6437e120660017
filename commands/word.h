// WORD and PREVWORD: the word at the caret of the front application.
#pragma once

#include <string>

#include "platform/platform.h"

namespace mh::commands {

void handleWord(platform::Platform& p, const std::string& id,
                bool allowSingleTrailingSpace = false);

}  // namespace mh::commands
