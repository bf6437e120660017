#include "channel/startup.h"

#include <cstdlib>
#include <thread>

#include "channel/command_queue.h"
#include "channel/dispatch.h"
#include "channel/output.h"
#include "platform/process.h"
#include "tracker/typed_word_tracker.h"

namespace mh::channel {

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

void reportPermissions(platform::Platform& p) {
  const std::string imBefore = inputMonitoringStatus(p);
  emit("PERMS im=" + imBefore);
  if (imBefore != "granted") {
    p.permissions.requestListenAccess();
    emit("PERMS im-after-request=" + inputMonitoringStatus(p));
  }
  emit(std::string("READY ") + (p.ax.isProcessTrusted() ? "1" : "0"));
}

void runHelper(platform::Platform& p, std::FILE* input) {
  reportPermissions(p);
  tracker::TypedWordTracker::shared().start(p);
  resetChannelState(
      &p.mainRunLoop, [&p](const QueuedCommand& c) { dispatchCommand(p, c); },
      [](int status) { exitAfterOutput(status); });
  std::thread reader([input] {
    platform::setCurrentThreadName("mh-stdin");
    runStdinReader(input);
  });
  reader.detach();
  p.mainRunLoop.run();
  std::abort();  // run() does not return
}

}  // namespace mh::channel
