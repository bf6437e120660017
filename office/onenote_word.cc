// Placeholder until the OneNote adapter lands.
#include "office/onenote_word.h"
namespace mh::office {
std::optional<CurrentWordResult> oneNoteCurrentWord(platform::Platform&, platform::Pid, bool) {
  return std::nullopt;
}
}  // namespace mh::office
