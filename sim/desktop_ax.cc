// Accessibility of the simulated desktop: handles, trust, timeouts, and the
// routing of reads and writes to the system-wide element or the trees.
#include "sim/desktop.h"
#include "sim/desktop_ax_parts.h"
#include "sim/sim_element.h"

namespace mh::sim {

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
  if (!ref || seconds < 0) return platform::kAxErrorIllegalArgument;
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

platform::AxError Desktop::copyAttribute(const platform::AxElement& element,
                                         std::string_view name, platform::AxValue* value) {
  std::lock_guard lock(mutex);
  runDueActions();
  *value = std::monostate{};
  auto* ref = simRef(element);
  if (!ref) return platform::kAxErrorInvalidElement;
  if (!model.ax.trusted) return platform::kAxErrorApiDisabled;
  if (ref->kind == SimElementRef::Kind::kSystemWide)
    return systemWideAttribute(*this, *ref, name, value);
  return treeAttribute(*this, *ref, name, value);
}

platform::AxError Desktop::copyParameterizedAttribute(const platform::AxElement& element,
                                                      std::string_view name,
                                                      const platform::AxValue& parameter,
                                                      platform::AxValue* value) {
  std::lock_guard lock(mutex);
  runDueActions();
  *value = std::monostate{};
  auto* ref = simRef(element);
  if (!ref) return platform::kAxErrorInvalidElement;
  if (!model.ax.trusted) return platform::kAxErrorApiDisabled;
  if (ref->kind == SimElementRef::Kind::kSystemWide) return platform::kAxErrorAttributeUnsupported;
  return treeParameterizedAttribute(*this, *ref, name, parameter, value);
}

platform::AxError Desktop::setAttribute(const platform::AxElement& element, std::string_view name,
                                        const platform::AxValue& value) {
  std::lock_guard lock(mutex);
  runDueActions();
  auto* ref = simRef(element);
  if (!ref) return platform::kAxErrorInvalidElement;
  if (!model.ax.trusted) return platform::kAxErrorApiDisabled;
  if (ref->kind == SimElementRef::Kind::kSystemWide) return platform::kAxErrorAttributeUnsupported;
  return treeSetAttribute(*this, *ref, name, value);
}

}  // namespace mh::sim
