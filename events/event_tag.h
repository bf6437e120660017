// The mark on every event this helper posts, so that whoever listens to the
// user's input (the typed-word tracker) can tell the helper's keys apart.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/platform.h"

namespace mh::events {

inline constexpr int64_t syntheticEventMarker = 0x6D68656C70657231;  // "mhelper1"

bool isSyntheticEvent(const platform::Event& event);

// The one event source whose user data carries the mark. Made on first use and
// kept for the life of the helper; any thread may ask.
class EventTag {
 public:
  // Null when the platform could not make a source: events posted without one
  // carry no mark.
  const platform::EventSource* source(platform::Platform& p);

 private:
  std::mutex mutex_;
  bool made_ = false;
  std::shared_ptr<platform::EventSource> source_;
};

}  // namespace mh::events
