// JSON from outside (scenario files, control messages) read with the checks
// the library leaves out: nesting beyond a fixed depth and repeated keys are
// refused before any value is built, in time linear in the text. The
// library's own callback parser is quadratic in an array's length, and its
// values are copied and destroyed recursively (100,000 levels overflowed the
// stack).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mh::sim {

inline constexpr int kMaxJsonDepth = 512;
// Problems beyond this many are counted in one last message.
inline constexpr size_t kMaxJsonProblems = 100;

struct CheckedJson {
  std::optional<nlohmann::json> value;  // absent when there is any problem
  std::string syntaxError;              // the library's message, when not JSON
  // Else each depth and repeated key problem as "POINTER: what", the pointer
  // "/" for the whole text.
  std::vector<std::string> problems;
};

CheckedJson parseCheckedJson(std::string_view text, bool allowComments);

// A JSON pointer token: "~" and "/" escaped.
std::string jsonPointerToken(std::string_view key);

}  // namespace mh::sim
