#include "linux/unsupported_accessibility.h"

namespace mh::linux_backend {

namespace {

// Elements still carry their pid, as handles of an untrusted process do.
class PidRef final : public platform::AxElementRef {
 public:
  explicit PidRef(platform::Pid pid) : pid_(pid) {}
  platform::Pid pid() const { return pid_; }

 private:
  platform::Pid pid_;
};

const PidRef* pidRef(const platform::AxElement& element) {
  return dynamic_cast<const PidRef*>(element.ref());
}

platform::AxError untrusted(const platform::AxElement& element) {
  return pidRef(element) ? platform::kAxErrorApiDisabled : platform::kAxErrorInvalidElement;
}

}  // namespace

platform::AxElement UnsupportedAccessibility::createApplication(platform::Pid pid) {
  return platform::AxElement(std::make_shared<PidRef>(pid));
}

platform::AxElement UnsupportedAccessibility::createSystemWide() {
  return platform::AxElement(std::make_shared<PidRef>(0));
}

platform::AxError UnsupportedAccessibility::setMessagingTimeout(const platform::AxElement& element,
                                                                float seconds) {
  if (!pidRef(element) || !(seconds >= 0)) return platform::kAxErrorIllegalArgument;
  return platform::kAxSuccess;
}

platform::AxError UnsupportedAccessibility::getPid(const platform::AxElement& element,
                                                   platform::Pid* pid) {
  const PidRef* ref = pidRef(element);
  if (!ref || ref->pid() <= 0) return platform::kAxErrorIllegalArgument;
  *pid = ref->pid();
  return platform::kAxSuccess;
}

platform::AxError UnsupportedAccessibility::copyAttribute(const platform::AxElement& element,
                                                          std::string_view, platform::AxValue*) {
  return untrusted(element);
}

platform::AxError UnsupportedAccessibility::copyParameterizedAttribute(
    const platform::AxElement& element, std::string_view, const platform::AxValue&,
    platform::AxValue*) {
  return untrusted(element);
}

platform::AxError UnsupportedAccessibility::setAttribute(const platform::AxElement& element,
                                                         std::string_view,
                                                         const platform::AxValue&) {
  return untrusted(element);
}

}  // namespace mh::linux_backend
