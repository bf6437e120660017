// The state of one running helper: everything that outlives a single command
// (the output, caches, the pin, compiled scripts, the event tag, the tracker).
// The composition root owns it and hands it down beside the platform; two
// helpers in one process each have their own. Each room reaches only its own
// piece, so this header names the pieces without including them.
#pragma once

#include <memory>

namespace mh {

namespace channel {
class Output;
}
namespace apps {
struct AppInfoCache;
}
namespace ax {
struct AxPidSets;
struct PinnedSelection;
struct StalledApps;
}  // namespace ax
namespace office {
struct ScriptCache;
}
namespace events {
class EventTag;
class PhysicalCopies;
}  // namespace events
namespace tracker {
class TypedWordTracker;
}

class State {
 public:
  State();
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Any thread.
  channel::Output& output() { return *output_; }
  events::EventTag& eventTag() { return *eventTag_; }
  tracker::TypedWordTracker& tracker() { return *tracker_; }
  events::PhysicalCopies& physicalCopies();

  // Main thread only.
  apps::AppInfoCache& appInfo() { return *appInfo_; }
  ax::AxPidSets& axPids() { return *axPids_; }
  ax::PinnedSelection& pin() { return *pin_; }
  ax::StalledApps& stalledApps() { return *stalledApps_; }
  office::ScriptCache& scripts() { return *scripts_; }

 private:
  std::unique_ptr<channel::Output> output_;
  std::unique_ptr<events::EventTag> eventTag_;
  std::unique_ptr<apps::AppInfoCache> appInfo_;
  std::unique_ptr<ax::AxPidSets> axPids_;
  std::unique_ptr<ax::PinnedSelection> pin_;
  std::unique_ptr<ax::StalledApps> stalledApps_;
  std::unique_ptr<office::ScriptCache> scripts_;
  std::unique_ptr<tracker::TypedWordTracker> tracker_;
};

}  // namespace mh
