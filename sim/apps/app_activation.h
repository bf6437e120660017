// Bringing a simulated application to the front. Every way of asking (the
// workspace call, "AXFrontmost", the two activation scripts) goes through
// requestActivation, so each application's Activation behaviour and delay
// hold whichever path the logic takes. Call with the desktop's mutex held.
#pragma once

#include "platform/types.h"
#include "sim/model/model_apps.h"

namespace mh::sim {

class Desktop;

enum class ActivationPath { kWorkspace, kAxFrontmost, kBundleScript, kSystemEventsScript };

bool honoursActivation(Activation behaviour, ActivationPath path);
// False when no running application has the pid or it ignores this path;
// otherwise it becomes active now, or after its activation delay.
bool requestActivation(Desktop& desktop, platform::Pid pid, ActivationPath path);
// Active at once and unhidden; its layer-0 windows move, in their own order,
// to where the frontmost layer-0 window was.
void makeActive(AppsModel& apps, platform::Pid pid);

}  // namespace mh::sim
