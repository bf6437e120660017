#include "sim/model/clocks.h"

#include <thread>

namespace mh::sim {

void VirtualClock::sleepMicros(int64_t micros) {
  if (micros > 0) micros_.fetch_add(micros);
  if (onAdvance_) onAdvance_();
}

double RealClock::uptime() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::sleepMicros(int64_t micros) {
  if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

}  // namespace mh::sim
