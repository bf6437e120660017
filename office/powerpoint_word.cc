// Placeholder until the PowerPoint adapter lands.
#include "office/powerpoint_word.h"
namespace mh::office {
std::optional<CurrentWordResult> powerPointCurrentWord(platform::Platform&, bool) { return std::nullopt; }
}  // namespace mh::office
