// The pieces of a running helper's state, wired together where every room is
// known.
#include "state/state.h"

#include "apps/app_info.h"
#include "ax/elements.h"
#include "ax/pinned_selection.h"
#include "ax/stall_guard.h"
#include "channel/output.h"
#include "events/event_tag.h"
#include "office/script_cache.h"
#include "tracker/typed_word_tracker.h"

namespace mh {

State::State()
    : output_(std::make_unique<channel::Output>()),
      eventTag_(std::make_unique<events::EventTag>()),
      appInfo_(std::make_unique<apps::AppInfoCache>()),
      axPids_(std::make_unique<ax::AxPidSets>()),
      pin_(std::make_unique<ax::PinnedSelection>()),
      stalledApps_(std::make_unique<ax::StalledApps>()),
      scripts_(std::make_unique<office::ScriptCache>()),
      tracker_(std::make_unique<tracker::TypedWordTracker>()) {}

State::~State() = default;

events::PhysicalCopies& State::physicalCopies() { return *tracker_; }

}  // namespace mh
