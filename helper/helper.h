// One running helper: its state and command queue, and the start-up that
// reports permissions and starts the tracker, the stdin reader and the main
// run loop.
#pragma once

#include <cstdio>
#include <string>

#include "channel/command_queue.h"
#include "platform/platform.h"
#include "state/state.h"

namespace mh::helper {

std::string inputMonitoringStatus(platform::Platform& p);

// The platform must end before a started helper goes: its tracker waits for
// the tap thread, which ends with the platform's events service.
class Helper {
 public:
  // exit ends the helper at end of input and on EXIT; by default the process
  // ends once no answer line is half-written.
  explicit Helper(platform::Platform& p, channel::CommandQueue::Exit exit = {});
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  State& state() { return state_; }
  channel::CommandQueue& queue() { return queue_; }

  // The start-up lines: PERMS, then READY once the tracker listens, so that
  // nothing the user types after READY is missed.
  void startUp();
  // Never returns: the process ends through end of input or EXIT.
  [[noreturn]] void run(std::FILE* input);

 private:
  platform::Platform& p_;
  State state_;
  channel::CommandQueue queue_;
};

}  // namespace mh::helper
