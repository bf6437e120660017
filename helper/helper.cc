#include "helper/helper.h"

#include <cstdlib>
#include <thread>

#include "channel/output.h"
#include "helper/dispatch.h"
#include "platform/process.h"
#include "tracker/typed_word_tracker.h"

namespace mh::helper {

std::string inputMonitoringStatus(platform::Platform& p) {
  switch (p.permissions.checkListenAccess()) {
    case platform::ListenAccess::kGranted:
      return "granted";
    case platform::ListenAccess::kDenied:
      return "denied";
    default:
      return "unknown";
  }
}

Helper::Helper(platform::Platform& p, channel::CommandQueue::Exit exit)
    : p_(p),
      queue_(
          state_.output(), p.mainRunLoop,
          [this](const channel::QueuedCommand& c) { dispatchCommand(p_, state_, c); },
          exit ? std::move(exit)
               : [this](int status) { state_.output().exitAfterOutput(status); }) {}

void Helper::startUp() {
  channel::Output& out = state_.output();
  const std::string imBefore = inputMonitoringStatus(p_);
  out.emit("PERMS im=" + imBefore);
  if (imBefore != "granted") {
    p_.permissions.requestListenAccess();
    out.emit("PERMS im-after-request=" + inputMonitoringStatus(p_));
  }
  state_.tracker().start(p_);
  out.emit(std::string("READY ") + (p_.ax.isProcessTrusted() ? "1" : "0"));
}

void Helper::run(std::FILE* input) {
  startUp();
  std::thread reader([this, input] {
    platform::setCurrentThreadName("mh-stdin");
    queue_.runStdinReader(input);
  });
  reader.detach();
  p_.mainRunLoop.run();
  std::abort();  // run() does not return
}

}  // namespace mh::helper
