// Time and the main run loop. Logic never reads the system clock or sleeps
// on its own: a virtual clock makes waits free in tests.
#pragma once

#include <cstdint>
#include <functional>

namespace mh::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary fixed origin (system uptime).
  virtual double uptime() = 0;
  virtual void sleepMicros(int64_t micros) = 0;
};

class RunLoop {
 public:
  virtual ~RunLoop() = default;
  // Queue a block to run on the loop's thread; safe from any thread.
  virtual void perform(std::function<void()> block) = 0;
  virtual void wakeUp() = 0;
  // Run blocks forever on the calling thread.
  [[noreturn]] virtual void run() = 0;
  // Run queued blocks for the given time, then return.
  virtual void runFor(double seconds) = 0;
};

}  // namespace mh::platform
