// A run loop made of a block queue serviced by the thread that runs it. With
// a virtual clock, running "for a while" runs what is queued and then
// advances the clock.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/clock.h"

namespace mh::sim {

class QueueRunLoop final : public platform::RunLoop {
 public:
  QueueRunLoop(platform::Clock& clock, bool virtualTime) : clock_(clock), virtual_(virtualTime) {}

  void perform(std::function<void()> block) override;
  void wakeUp() override;
  [[noreturn]] void run() override;
  void runFor(double seconds) override;

  // For tests: serve blocks until stop() is called (from any thread).
  void runUntilStopped();
  void stop();
  // Runs whatever is queued now, then returns.
  void runPending();

 private:
  bool runOne(std::unique_lock<std::mutex>& lock);

  platform::Clock& clock_;
  const bool virtual_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> blocks_;
  bool stopped_ = false;
};

}  // namespace mh::sim
