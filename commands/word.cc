// Placeholder until the text commands land: WORD answers nothing yet.
#include "commands/word.h"
namespace mh::commands {
void handleWord(platform::Platform&, const std::string&, bool) {}
}  // namespace mh::commands
