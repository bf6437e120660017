// Placeholder until the Word adapter lands.
#include "office/word_selection.h"
namespace mh::office {
std::optional<WordSelection> wordSelection(platform::Platform&, platform::Pid) { return std::nullopt; }
bool selectWordRange(platform::Platform&, platform::Range) { return false; }
}  // namespace mh::office
