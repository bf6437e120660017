// The event system and the simulated user.
#include "sim/desktop.h"

namespace mh::sim {

std::shared_ptr<platform::EventSource> Desktop::createCombinedSessionSource() {
  return std::make_shared<platform::EventSource>();
}
std::optional<platform::Event> Desktop::createKeyboardEvent(const platform::EventSource* source,
                                                            uint16_t keyCode, bool keyDown) {
  platform::Event event;
  event.type = keyDown ? platform::kEventKeyDown : platform::kEventKeyUp;
  event.keyCode = keyCode;
  event.sourceUserData = source ? source->userData : 0;
  return event;
}
void Desktop::postToHidTap(const platform::Event&) {}
std::unique_ptr<platform::EventTap> Desktop::createListenOnlyTap(uint64_t, platform::TapCallback) {
  return nullptr;
}
bool Desktop::buttonState(int) { return false; }
uint64_t Desktop::flagsState() { return 0; }
std::optional<platform::Point> Desktop::currentMouseLocation() { return platform::Point{}; }

std::string describeInput(const Model& model) {
  return "pasteboard: " + std::to_string(model.pasteboard.items.size()) + " item(s), change " +
         std::to_string(model.pasteboard.changeCount) + "\n";
}

}  // namespace mh::sim
