// Placeholder until the Word adapter lands.
#include "office/word_current_word.h"
namespace mh::office {
std::optional<CurrentWordResult> wordCurrentWord(platform::Platform&, std::optional<platform::Rect>,
                                                 bool) {
  return std::nullopt;
}
std::optional<std::pair<int64_t, int64_t>> wordCaretAnchor(platform::Platform&) { return std::nullopt; }
std::optional<double> asDouble(std::string_view) { return std::nullopt; }
}  // namespace mh::office
