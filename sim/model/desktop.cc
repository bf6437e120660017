#include "sim/model/desktop.h"

#include <algorithm>

namespace mh::sim {

namespace {

std::unique_ptr<platform::Clock> makeClock(bool virtualTime) {
  if (virtualTime) return std::make_unique<VirtualClock>();
  return std::make_unique<RealClock>();
}

}  // namespace

Desktop::Desktop(Options options)
    : virtual_(options.virtualTime),
      clock_(makeClock(options.virtualTime)),
      runLoop_(*clock_, options.virtualTime),
      platform_{*this, *this, *this, *this, *this, *this, *this, *clock_, runLoop_} {
  if (virtual_)
    static_cast<VirtualClock&>(*clock_).setOnAdvance([this] {
      runDueActions();
      taps_.waitIdle();
    });
}

Desktop::~Desktop() = default;

void Desktop::scheduleAt(double uptime, std::function<void(Desktop&)> action) {
  std::lock_guard lock(mutex);
  scheduled_.push_back({uptime, scheduledOrder_++, std::move(action)});
}

void Desktop::scheduleAfter(double seconds, std::function<void(Desktop&)> action) {
  scheduleAt(clock_->uptime() + seconds, std::move(action));
}

void Desktop::runDueActions() {
  std::lock_guard lock(mutex);
  if (runningDue_) return;  // an action that calls the platform must not recurse
  runningDue_ = true;
  while (true) {
    const double now = clock_->uptime();
    auto due = std::min_element(scheduled_.begin(), scheduled_.end(),
                                [](const Scheduled& a, const Scheduled& b) {
                                  return a.at != b.at ? a.at < b.at : a.order < b.order;
                                });
    if (due == scheduled_.end() || due->at > now) break;
    auto action = std::move(due->action);
    scheduled_.erase(due);
    action(*this);
  }
  runningDue_ = false;
}

std::string Desktop::describe() {
  std::lock_guard lock(mutex);
  return describeApps(model) + describeAccessibility(model) + describeInput(model) +
         describeOffice(model);
}

platform::ListenAccess Desktop::checkListenAccess() {
  std::lock_guard lock(mutex);
  runDueActions();
  return model.input.listenAccess;
}

bool Desktop::requestListenAccess() {
  std::lock_guard lock(mutex);
  runDueActions();
  ++model.input.listenAccessRequests;
  model.input.listenAccess = model.input.listenAccessAfterRequest;
  return model.input.listenAccess == platform::ListenAccess::kGranted;
}

}  // namespace mh::sim
