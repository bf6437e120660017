// Placeholder until the Word adapter lands.
#include "office/word_replace.h"
namespace mh::office {
bool replaceWordSelection(platform::Platform&, std::string_view, platform::Pid) { return false; }
bool replaceWordCurrentWord(platform::Platform&, int64_t, std::string_view, platform::Pid) {
  return false;
}
}  // namespace mh::office
