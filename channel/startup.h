// Process start-up: the permission report, the tracker, the stdin reader, and
// the main run loop for the rest of the process's life.
#pragma once

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace mh::channel {

std::string inputMonitoringStatus(platform::Platform& p);
// Writes the start-up lines (PERMS, READY).
void reportPermissions(platform::Platform& p);
// Never returns: the process ends through end of input or EXIT.
[[noreturn]] void runHelper(platform::Platform& p, std::FILE* input);

}  // namespace mh::channel
