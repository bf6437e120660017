// Placeholder until the applications subsystem lands.
#include "apps/front_app.h"
namespace mh::apps {
std::optional<platform::Pid> frontmostPid(platform::Platform&) { return std::nullopt; }
bool isAppActive(platform::Platform&, platform::Pid) { return false; }
}  // namespace mh::apps
