// Routing a queued command to its handler, with the argument defaults.
#pragma once

#include "channel/command_queue.h"
#include "platform/platform.h"

namespace mh::channel {

// Main thread only. EXIT calls the channel's exit action.
void dispatchCommand(platform::Platform& p, const QueuedCommand& command);

}  // namespace mh::channel
