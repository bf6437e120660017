#include "events/event_tag.h"

namespace mh::events {

bool isSyntheticEvent(const platform::Event& event) {
  return event.sourceUserData == syntheticEventMarker;
}

const platform::EventSource* EventTag::source(platform::Platform& p) {
  std::lock_guard guard(mutex_);
  if (!made_) {
    made_ = true;
    source_ = p.events.createCombinedSessionSource();
    if (source_) source_->userData = syntheticEventMarker;
  }
  return source_.get();
}

}  // namespace mh::events
