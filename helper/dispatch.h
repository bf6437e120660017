// Routing a queued command to its handler, with the argument defaults.
#pragma once

#include "channel/command_queue.h"
#include "platform/platform.h"
#include "state/state.h"

namespace mh::helper {

// Main thread only. EXIT never reaches here: the queue ends the helper itself.
void dispatchCommand(platform::Platform& p, State& s, const channel::QueuedCommand& command);

}  // namespace mh::helper
