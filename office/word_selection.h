// Word's selection read and range selection through Apple Events.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "state/state.h"

namespace mh::office {

struct WordSelection {
  std::string text;
  int64_t start = 0;
};

std::optional<WordSelection> wordSelection(platform::Platform& p, State& s, platform::Pid pid);
bool selectWordRange(platform::Platform& p, platform::Range range);

}  // namespace mh::office
