// Placeholder until the text commands land: SETSEL answers nothing yet.
#include "commands/set_sel.h"
namespace mh::commands {
void handleSetSel(platform::Platform&, const std::string&, const std::string&, const std::string&) {}
}  // namespace mh::commands
