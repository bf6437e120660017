// Accessibility of the simulated desktop: handles, trust, timeouts, and the
// routing of reads and writes to the system-wide element or the trees.
#include <cmath>
#include <mutex>

#include "sim/model/ax_tree_parts.h"
#include "sim/model/desktop.h"
#include "sim/model/desktop_ax_parts.h"
#include "sim/model/sim_element.h"

namespace mh::sim {

namespace {

using Lock = std::unique_lock<std::recursive_mutex>;

// Checks trust and the handle, then runs the call on the system-wide element
// or a tree. A slow application holds the caller for the messaging timeout,
// with the desktop released meanwhile, and fails.
template <typename SystemWide, typename Tree>
platform::AxError route(Desktop& desktop, Lock& lock, const platform::AxElement& element,
                        std::string_view name, SystemWide systemWide, Tree tree) {
  desktop.runDueActions();
  auto* ref = simRef(element);
  if (!ref) return platform::kAxErrorInvalidElement;
  if (!desktop.model.ax.trusted) return platform::kAxErrorApiDisabled;
  if (ref->kind == SimElementRef::Kind::kSystemWide) return systemWide(*ref);
  const TreeEntry entry = enterTree(desktop, *ref, name);
  if (entry.slowSeconds) {
    lock.unlock();
    if (*entry.slowSeconds > 0) desktop.clock().sleepMicros(std::llround(*entry.slowSeconds * 1e6));
    return entry.error;
  }
  if (entry.error != platform::kAxSuccess) return entry.error;
  return tree(*ref);
}

}  // namespace

platform::AxElement makeElementHandle(SimElementRef::Kind kind, platform::Pid pid,
                                      ElementId element) {
  return platform::AxElement(std::make_shared<SimElementRef>(kind, pid, element));
}

SimElementRef* simRef(const platform::AxElement& element) {
  return dynamic_cast<SimElementRef*>(element.ref());
}

bool Desktop::isProcessTrusted() {
  std::lock_guard lock(mutex);
  runDueActions();
  return model.ax.trusted;
}

platform::AxElement Desktop::createApplication(platform::Pid pid) {
  return makeElementHandle(SimElementRef::Kind::kApplication, pid, kNoElement);
}

platform::AxElement Desktop::createSystemWide() {
  return makeElementHandle(SimElementRef::Kind::kSystemWide, 0, kNoElement);
}

platform::AxError Desktop::setMessagingTimeout(const platform::AxElement& element, float seconds) {
  std::lock_guard lock(mutex);
  auto* ref = simRef(element);
  if (!ref || !(seconds >= 0)) return platform::kAxErrorIllegalArgument;
  if (ref->kind == SimElementRef::Kind::kSystemWide) {
    model.ax.defaultTimeoutSeconds = seconds;  // as the real service: a global default
  } else {
    ref->timeout = seconds;
  }
  return platform::kAxSuccess;
}

platform::AxError Desktop::getPid(const platform::AxElement& element, platform::Pid* pid) {
  std::lock_guard lock(mutex);
  auto* ref = simRef(element);
  if (!ref || ref->kind == SimElementRef::Kind::kSystemWide)
    return platform::kAxErrorIllegalArgument;
  *pid = ref->pid;
  return platform::kAxSuccess;
}

platform::AxError Desktop::copyAttribute(const platform::AxElement& element, std::string_view name,
                                         platform::AxValue* value) {
  Lock lock(mutex);
  *value = std::monostate{};
  return route(
      *this, lock, element, name,
      [&](SimElementRef& ref) { return systemWideAttribute(*this, ref, name, value); },
      [&](SimElementRef& ref) { return treeAttribute(*this, ref, name, value); });
}

platform::AxError Desktop::copyParameterizedAttribute(const platform::AxElement& element,
                                                      std::string_view name,
                                                      const platform::AxValue& parameter,
                                                      platform::AxValue* value) {
  Lock lock(mutex);
  *value = std::monostate{};
  return route(
      *this, lock, element, name,
      [](SimElementRef&) { return platform::kAxErrorAttributeUnsupported; },
      [&](SimElementRef& ref) {
        return treeParameterizedAttribute(*this, ref, name, parameter, value);
      });
}

platform::AxError Desktop::setAttribute(const platform::AxElement& element, std::string_view name,
                                        const platform::AxValue& value) {
  Lock lock(mutex);
  return route(
      *this, lock, element, name,
      [](SimElementRef&) { return platform::kAxErrorAttributeUnsupported; },
      [&](SimElementRef& ref) { return treeSetAttribute(*this, ref, name, value); });
}

}  // namespace mh::sim
