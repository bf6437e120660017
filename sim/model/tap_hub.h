// The listen-only taps of the simulated event system. Each tap has its own
// queue, serviced by whichever thread runs it (as a tap's run-loop source is
// serviced on its own thread); posting never waits for a tap.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/events.h"

namespace mh::sim {

class TapHub {
 public:
  TapHub() = default;
  // Shuts every tap down and waits until no thread services one any more.
  ~TapHub();
  TapHub(const TapHub&) = delete;
  TapHub& operator=(const TapHub&) = delete;

  // Taps start disabled, as the platform makes them.
  std::unique_ptr<platform::EventTap> create(uint64_t eventMask, platform::TapCallback callback);
  // Queues the event on every enabled tap whose mask has its type.
  void post(const platform::Event& event);
  // The system's timeout or user-input disable: each enabled tap is disabled
  // and is told so through its callback; what arrives meanwhile is lost.
  void disableAll(platform::EventType why);
  // Waits (real time, bounded) until every tap has handled all it was given
  // (a tap no thread runs yet counts once it is running). False on timeout.
  // No-op on a tap's own thread.
  bool waitIdle();
  size_t runningCount();
  size_t enabledCount();
  // Taps that take events now, served yet or not: what they are given waits
  // for their thread.
  size_t listeningCount();
  void shutDownAll();

  struct State;

 private:
  // Taps not shut down for which `which` holds.
  size_t countTaps(bool (*which)(const State&));

  std::mutex mutex_;
  std::vector<std::shared_ptr<State>> taps_;
};

}  // namespace mh::sim
