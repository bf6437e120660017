// Placeholder until the text commands land: GET answers nothing yet.
#include "commands/get.h"
namespace mh::commands {
void handleGet(platform::Platform&, const std::string&, bool, bool) {}
void respondSelection(platform::Platform&, const std::string&, const std::string&,
                      const platform::AxElement&, const std::string&, platform::Pid, bool, bool) {}
}  // namespace mh::commands
