// Placeholder until synthetic input lands.
#include "input/synthetic_keys.h"
namespace mh::input {
const platform::EventSource* syntheticEventSource(platform::Platform&) { return nullptr; }
void resetSyntheticEventSource() {}
bool isSyntheticEvent(const platform::Event& event) {
  return event.sourceUserData == syntheticEventMarker;
}
void sendKey(platform::Platform&, uint16_t, uint64_t) {}
void sendCommandKey(platform::Platform&, uint16_t) {}
void typeUnicode(platform::Platform&, std::string_view) {}
}  // namespace mh::input
