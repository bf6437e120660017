// Placeholder until the text commands land: RECT answers nothing yet.
#include "commands/rect.h"
namespace mh::commands {
void handleRect(platform::Platform&, const std::string&, int64_t, int64_t, const std::string&) {}
}  // namespace mh::commands
