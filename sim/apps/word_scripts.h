// The scripts the simulated Word understands, recognised by exact text with
// the values they carry: Word's side of the helper's Apple Events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/model/model_office.h"

namespace mh::sim {

struct WordRequest {
  WordScript kind = WordScript::kSelection;
  // kSelectRange: the end, the start and the end again, as set in that order.
  int64_t firstEnd = 0;
  int64_t start = 0;
  int64_t secondEnd = 0;
  // kReplaceSelection, kReplaceWord: the string literals' values.
  std::string encodedText;
  std::string encodedLower;
  int64_t replaceLen = 0;  // kReplaceWord
};

// Absent for any text that is not one of Word's scripts.
std::optional<WordRequest> parseWordScript(std::string_view source);

}  // namespace mh::sim
