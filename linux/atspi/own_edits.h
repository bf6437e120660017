// When the helper last wrote through the accessibility bus: the caret moves
// and focus changes its writes cause are its own, not the user's. Written on
// the main thread, read on the key tap's.
#pragma once

#include <atomic>
#include <chrono>

namespace mh::atspi {

class OwnEdits {
 public:
  using Clock = std::chrono::steady_clock;
  // An application reports a write's moves after the write returns, late
  // under load.
  static constexpr std::chrono::seconds kReportedWithin{1};

  void writing() { last_.store(Clock::now().time_since_epoch().count()); }
  bool justNow(Clock::time_point at) const {
    const int64_t last = last_.load();
    return last != 0 && at - Clock::time_point(Clock::duration(last)) <= kReportedWithin;
  }

 private:
  std::atomic<int64_t> last_{0};
};

}  // namespace mh::atspi
