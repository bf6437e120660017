#include "sim/model/tap_hub.h"

#include <chrono>

namespace mh::sim {

namespace {

constexpr auto kIdleWaitLimit = std::chrono::seconds(10);

thread_local bool onTapThread = false;

}  // namespace

struct TapHub::State {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t mask = 0;
  platform::TapCallback callback;
  std::deque<std::pair<platform::EventType, platform::Event>> queue;
  bool enabled = false;
  bool running = false;
  bool busy = false;  // inside the callback
  bool shutDown = false;

  bool idle() const { return queue.empty() && !busy; }
};

namespace {

class SimEventTap final : public platform::EventTap {
 public:
  explicit SimEventTap(std::shared_ptr<TapHub::State> state) : state_(std::move(state)) {}

  void enable(bool on) override {
    std::lock_guard lock(state_->mutex);
    state_->enabled = on && !state_->shutDown;
  }

  void run() override {
    onTapThread = true;
    std::unique_lock lock(state_->mutex);
    state_->running = true;
    state_->changed.notify_all();
    while (true) {
      state_->changed.wait(lock, [&] { return state_->shutDown || !state_->queue.empty(); });
      if (state_->shutDown) break;
      auto [type, event] = std::move(state_->queue.front());
      state_->queue.pop_front();
      state_->busy = true;
      lock.unlock();
      state_->callback(type, event);
      lock.lock();
      state_->busy = false;
      state_->changed.notify_all();
    }
    state_->running = false;
    state_->changed.notify_all();
    onTapThread = false;
  }

 private:
  std::shared_ptr<TapHub::State> state_;
};

}  // namespace

TapHub::~TapHub() { shutDownAll(); }

std::unique_ptr<platform::EventTap> TapHub::create(uint64_t eventMask,
                                                   platform::TapCallback callback) {
  auto state = std::make_shared<State>();
  state->mask = eventMask;
  state->callback = std::move(callback);
  std::lock_guard lock(mutex_);
  taps_.push_back(state);
  return std::make_unique<SimEventTap>(state);
}

void TapHub::post(const platform::Event& event) {
  std::lock_guard lock(mutex_);
  for (const auto& tap : taps_) {
    std::lock_guard tapLock(tap->mutex);
    if (!tap->enabled || tap->shutDown) continue;
    if (event.type >= 64 || (tap->mask & platform::eventMaskBit(event.type)) == 0) continue;
    tap->queue.emplace_back(event.type, event);
    tap->changed.notify_all();
  }
}

void TapHub::disableAll(platform::EventType why) {
  std::lock_guard lock(mutex_);
  for (const auto& tap : taps_) {
    std::lock_guard tapLock(tap->mutex);
    if (!tap->enabled || tap->shutDown) continue;
    tap->enabled = false;
    platform::Event notice;
    notice.type = why;
    tap->queue.emplace_back(why, notice);
    tap->changed.notify_all();
  }
}

bool TapHub::waitIdle() {
  if (onTapThread) return true;
  std::vector<std::shared_ptr<State>> taps;
  {
    std::lock_guard lock(mutex_);
    taps = taps_;
  }
  const auto deadline = std::chrono::steady_clock::now() + kIdleWaitLimit;
  for (const auto& tap : taps) {
    std::unique_lock tapLock(tap->mutex);
    // A tap nobody runs and nothing was given to is idle already.
    if (!tap->changed.wait_until(tapLock, deadline, [&] { return tap->shutDown || tap->idle(); }))
      return false;
  }
  return true;
}

size_t TapHub::countTaps(bool (*which)(const State&)) {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const auto& tap : taps_) {
    std::lock_guard tapLock(tap->mutex);
    n += !tap->shutDown && which(*tap);
  }
  return n;
}

size_t TapHub::runningCount() {
  return countTaps([](const State& tap) { return tap.running; });
}

size_t TapHub::listeningCount() {
  return countTaps([](const State& tap) { return tap.enabled; });
}

size_t TapHub::enabledCount() {
  return countTaps([](const State& tap) { return tap.enabled && tap.running; });
}

void TapHub::shutDownAll() {
  std::vector<std::shared_ptr<State>> taps;
  {
    std::lock_guard lock(mutex_);
    taps.swap(taps_);
  }
  for (const auto& tap : taps) {
    std::unique_lock tapLock(tap->mutex);
    tap->shutDown = true;
    tap->enabled = false;
    tap->queue.clear();
    tap->changed.notify_all();
    if (!onTapThread) tap->changed.wait(tapLock, [&] { return !tap->running; });
  }
}

}  // namespace mh::sim
