// Placeholder until activation lands.
#include "input/activation.h"
namespace mh::input {
bool activateTarget(platform::Platform&, platform::Pid) { return false; }
void waitForMouseButtonRelease(platform::Platform&, int) {}
void waitForAltShiftRelease(platform::Platform&, int) {}
std::string activationScriptForBundleId(const std::string&) { return {}; }
std::string activationScriptForPid(platform::Pid) { return {}; }
}  // namespace mh::input
