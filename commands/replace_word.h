// REPLACEWORD: replace the word before the caret of a target application.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::commands {

// The most units a REPLACEWORD replaces before the caret, by any route: the
// host replaces a word, not a book.
inline constexpr int64_t kMaxReplaceUnits = 512;

void handleReplaceWord(platform::Platform& p, State& s, const std::string& id, int64_t count,
                       const std::string& encodedText, const std::string& pidText);

}  // namespace mh::commands
