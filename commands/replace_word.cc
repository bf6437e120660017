// Placeholder until the text commands land: REPLACEWORD answers nothing yet.
#include "commands/replace_word.h"
namespace mh::commands {
void handleReplaceWord(platform::Platform&, const std::string&, int64_t, const std::string&,
                       const std::string&) {}
}  // namespace mh::commands
