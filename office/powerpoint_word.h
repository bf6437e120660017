// PowerPoint's current word with an estimated screen position.
#pragma once

#include <optional>

#include "office/current_word_result.h"
#include "platform/platform.h"

namespace mh::office {

std::optional<CurrentWordResult> powerPointCurrentWord(platform::Platform& p,
                                                       bool allowSingleTrailingSpace);

}  // namespace mh::office
