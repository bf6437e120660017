// Accessibility of the simulated desktop.
#include "sim/desktop.h"

namespace mh::sim {

bool Desktop::isProcessTrusted() {
  std::lock_guard lock(mutex);
  return model.ax.trusted;
}

platform::AxElement Desktop::createApplication(platform::Pid) { return {}; }
platform::AxElement Desktop::createSystemWide() { return {}; }
platform::AxError Desktop::setMessagingTimeout(const platform::AxElement&, float) {
  return platform::kAxErrorIllegalArgument;
}
platform::AxError Desktop::getPid(const platform::AxElement&, platform::Pid*) {
  return platform::kAxErrorInvalidElement;
}
platform::AxError Desktop::copyAttribute(const platform::AxElement&, std::string_view,
                                         platform::AxValue*) {
  return platform::kAxErrorInvalidElement;
}
platform::AxError Desktop::copyParameterizedAttribute(const platform::AxElement&,
                                                      std::string_view, const platform::AxValue&,
                                                      platform::AxValue*) {
  return platform::kAxErrorInvalidElement;
}
platform::AxError Desktop::setAttribute(const platform::AxElement&, std::string_view,
                                        const platform::AxValue&) {
  return platform::kAxErrorInvalidElement;
}

std::string describeAccessibility(const Model& model) {
  return std::string("accessibility: ") + (model.ax.trusted ? "trusted" : "not trusted") + "\n";
}

}  // namespace mh::sim
