// Word's current word and caret geometry, and the number parser the Office
// adapters share.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "office/current_word_result.h"
#include "office/office_numbers.h"
#include "platform/platform.h"
#include "state/state.h"

namespace mh::office {

std::optional<CurrentWordResult> wordCurrentWord(platform::Platform& p, State& s,
                                                 std::optional<platform::Rect> caretRect,
                                                 bool allowSingleTrailingSpace);
// (left, bottom) in screen points.
std::optional<std::pair<int64_t, int64_t>> wordCaretAnchor(platform::Platform& p, State& s);

}  // namespace mh::office
