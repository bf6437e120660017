// Bringing a target application to the front, and the waits that go with it.
#pragma once

#include <string>

#include "platform/platform.h"

namespace mh::input {

bool activateTarget(platform::Platform& p, platform::Pid pid);
void waitForMouseButtonRelease(platform::Platform& p, int maxMs = 350);
void waitForAltShiftRelease(platform::Platform& p, int maxMs = 220);

// The two activation scripts, exactly as they are sent.
std::string activationScriptForBundleId(const std::string& bundleId);
std::string activationScriptForPid(platform::Pid pid);

}  // namespace mh::input
