// The helper's keys go out through the core XTest keyboard, the device every
// XTest client shares: a second master keyboard of the helper's own would
// make Chromium drop the user's keys for as long as it exists, and one that
// holds a window's focus hides focus changes from the window manager. The
// listener tells the helper's presses from the user's by counting: each
// press the helper sends is expected once from that device, soon after.
// Shared by the sending thread and the listener's.
#pragma once

#include <chrono>
#include <mutex>

namespace mh::linux_backend {

class OwnKeys {
 public:
  using Clock = std::chrono::steady_clock;
  // Presses not seen by then were never delivered (no listener ran, or the
  // server dropped them), and stop counting as the helper's.
  static constexpr std::chrono::seconds kExpiry{2};

  // Before sending `presses` key presses.
  void sending(int presses) {
    std::lock_guard lock(mutex_);
    pending_ += presses;
    lastSent_ = Clock::now();
  }

  // Whether a press from the shared XTest keyboard is one of the helper's;
  // takes it off the count.
  bool claim() {
    std::lock_guard lock(mutex_);
    if (pending_ > 0 && Clock::now() - lastSent_ > kExpiry) pending_ = 0;
    if (pending_ == 0) return false;
    --pending_;
    return true;
  }

 private:
  std::mutex mutex_;
  int pending_ = 0;
  Clock::time_point lastSent_;
};

}  // namespace mh::linux_backend
