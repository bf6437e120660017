// Placeholder until the applications subsystem lands: FG answers nothing yet.
#include "apps/foreground.h"
namespace mh::apps {
void handleFg(platform::Platform&, const std::string&) {}
void handleFgExternal(platform::Platform&, const std::string&, const std::string&) {}
std::string frontWindowBounds(platform::Platform&, platform::Pid) { return {}; }
}  // namespace mh::apps
