// Writing into Word: replace the selection, or the word before the caret.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::office {

bool replaceWordSelection(platform::Platform& p, std::string_view encodedText, platform::Pid pid);
bool replaceWordCurrentWord(platform::Platform& p, State& s, int64_t length,
                            std::string_view encodedText, platform::Pid pid);

}  // namespace mh::office
