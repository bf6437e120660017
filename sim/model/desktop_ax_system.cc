// The system-wide element of the simulated desktop: its focused application.
#include <cmath>

#include "sim/model/desktop.h"
#include "sim/model/desktop_ax_parts.h"
#include "sim/model/sim_element.h"

namespace mh::sim {

namespace {

// An unresponsive application holds the caller for the whole timeout, with
// the desktop released meanwhile so taps and scheduled actions go on.
platform::AxError timedOut(Desktop& desktop, const SimElementRef& ref) {
  const float own = ref.timeout.load();
  const double seconds = own >= 0 ? own : desktop.model.ax.defaultTimeoutSeconds;
  if (seconds > 0) {
    desktop.mutex.unlock();  // held once by the accessibility call that routed here
    desktop.clock().sleepMicros(std::llround(seconds * 1e6));
    desktop.mutex.lock();
  }
  return platform::kAxErrorCannotComplete;
}

platform::AxError focusedApplication(Desktop& desktop, const SimElementRef& ref,
                                     platform::AxValue* value) {
  const FocusedApplication& focus = desktop.model.ax.focusedApplication;
  platform::Pid pid = focus.pid;
  switch (focus.kind) {
    case FocusedApplication::Kind::kError:
      return focus.error;
    case FocusedApplication::Kind::kNonElement:
      *value = std::string("AXApplication");
      return platform::kAxSuccess;
    case FocusedApplication::Kind::kFrontmost: {
      const AppsModel& apps = desktop.model.apps;
      auto it = apps.apps.find(apps.activePid);
      if (it == apps.apps.end() || it->second.terminated) return platform::kAxErrorNoValue;
      pid = apps.activePid;
      break;
    }
    case FocusedApplication::Kind::kPid:
      break;
  }
  if (auto app = desktop.model.ax.apps.find(pid);
      app != desktop.model.ax.apps.end() && app->second.slow)
    return timedOut(desktop, ref);
  *value = makeElementHandle(SimElementRef::Kind::kApplication, pid, kNoElement);
  return platform::kAxSuccess;
}

}  // namespace

platform::AxError systemWideAttribute(Desktop& desktop, SimElementRef& ref, std::string_view name,
                                      platform::AxValue* value) {
  if (name == "AXFocusedApplication") return focusedApplication(desktop, ref, value);
  return platform::kAxErrorAttributeUnsupported;
}

}  // namespace mh::sim
