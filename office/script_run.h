// Making and running the Office scripts: cached or fresh script objects, the
// one stderr line a failed run leaves where the caller reports failures, and
// the cutting of answers that carry several values.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace mh::office {

// The script kept in `slot`, made from `source` while the slot is empty.
platform::Script* cachedScript(platform::Platform& p, std::unique_ptr<platform::Script>& slot,
                               std::string_view source);

// Runs the script. A run without a result that brought an error back writes
// `failurePrefix` and the error's description to stderr, unless the prefix is
// empty.
platform::ScriptOutcome runScript(platform::Script& script, std::string_view failurePrefix);

// The answer text of a run, when it has one.
std::optional<std::string> answerText(const platform::ScriptOutcome& outcome);

// An answer cut at every U+001F, the scripts' separator of values.
std::vector<std::string_view> splitAnswer(std::string_view answer);

}  // namespace mh::office
