// Clocks for the simulated desktop: virtual time for tests (a sleep advances
// time at once) and real time for interactive use.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

#include "platform/clock.h"

namespace mh::sim {

class VirtualClock final : public platform::Clock {
 public:
  double uptime() override { return static_cast<double>(micros_.load()) / 1e6; }
  void sleepMicros(int64_t micros) override;
  void advanceMicros(int64_t micros) { sleepMicros(micros); }
  // Called after every advance, on the sleeping thread: lets the desktop run
  // what fell due.
  void setOnAdvance(std::function<void()> hook) { onAdvance_ = std::move(hook); }

 private:
  std::atomic<int64_t> micros_{1'000'000'000};  // an uptime well past boot
  std::function<void()> onAdvance_;
};

class RealClock final : public platform::Clock {
 public:
  double uptime() override;
  void sleepMicros(int64_t micros) override;
};

}  // namespace mh::sim
