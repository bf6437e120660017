// OneNote and iWork: the current word from the typed-word tracker.
#pragma once

#include <optional>

#include "office/current_word_result.h"
#include "platform/platform.h"
#include "state/state.h"

namespace mh::office {

std::optional<CurrentWordResult> oneNoteCurrentWord(platform::Platform& p, State& s,
                                                    platform::Pid pid,
                                                    bool allowSingleTrailingSpace);

}  // namespace mh::office
