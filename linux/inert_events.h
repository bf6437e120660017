// Input while no input service is wired in: no event can be made or posted,
// no tap installed, and nothing is held down.
#pragma once

#include "platform/events.h"

namespace mh::linux_backend {

class InertEvents final : public platform::Events {
 public:
  std::shared_ptr<platform::EventSource> createCombinedSessionSource() override { return nullptr; }
  std::optional<platform::Event> createKeyboardEvent(const platform::EventSource*, uint16_t,
                                                     bool) override {
    return std::nullopt;
  }
  void postToHidTap(const platform::Event&) override {}
  std::unique_ptr<platform::EventTap> createListenOnlyTap(uint64_t,
                                                          platform::TapCallback) override {
    return nullptr;
  }
  bool buttonState(int) override { return false; }
  uint64_t flagsState() override { return 0; }
  std::optional<platform::Point> currentMouseLocation() override { return std::nullopt; }
};

}  // namespace mh::linux_backend
