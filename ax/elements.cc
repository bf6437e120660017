// Placeholder until the accessibility layer lands.
#include "ax/elements.h"
namespace mh::ax {
platform::AxElement asAXUIElement(const platform::AxValue&) { return {}; }
platform::AxElement makeAppElement(platform::Platform&, platform::Pid, float) { return {}; }
platform::AxElement appElement(platform::Platform&, platform::Pid) { return {}; }
void wakeAXTree(platform::Platform&, const platform::AxElement&) {}
platform::AxElement focusedElement(platform::Platform&, platform::Pid) { return {}; }
platform::AxElement focusedElement(platform::Platform&) { return {}; }
bool enableEnhancedAX(platform::Platform&, platform::Pid) { return false; }
std::optional<SelectionElement> selectionElement(platform::Platform&, platform::Pid, int) {
  return std::nullopt;
}
AxPidSets& axPidSets() {
  static AxPidSets sets;
  return sets;
}
void resetAxPidSets() { axPidSets() = {}; }
}  // namespace mh::ax
