#include "sim/model/queue_run_loop.h"

#include <chrono>

namespace mh::sim {

void QueueRunLoop::perform(std::function<void()> block) {
  std::lock_guard lock(mutex_);
  blocks_.push_back(std::move(block));
}

void QueueRunLoop::wakeUp() {
  // Blocks are queued under the mutex, so the waiter cannot miss them; waking
  // it while still holding the mutex would only make it wait for us again.
  wake_.notify_all();
}

bool QueueRunLoop::runOne(std::unique_lock<std::mutex>& lock) {
  if (blocks_.empty()) return false;
  auto block = std::move(blocks_.front());
  blocks_.pop_front();
  lock.unlock();
  block();
  lock.lock();
  return true;
}

void QueueRunLoop::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return !blocks_.empty(); });
    runOne(lock);
  }
}

void QueueRunLoop::runUntilStopped() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return !blocks_.empty() || stopped_; });
    if (runOne(lock)) continue;
    if (stopped_) {
      stopped_ = false;
      return;
    }
  }
}

void QueueRunLoop::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  wake_.notify_all();
}

void QueueRunLoop::runPending() {
  std::unique_lock lock(mutex_);
  for (size_t n = blocks_.size(); n > 0 && runOne(lock); --n) {
  }
}

void QueueRunLoop::runFor(double seconds) {
  if (virtual_) {
    runPending();
    clock_.sleepMicros(static_cast<int64_t>(seconds * 1e6));
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::unique_lock lock(mutex_);
  while (true) {
    if (runOne(lock)) continue;
    if (wake_.wait_until(lock, deadline) == std::cv_status::timeout) {
      runOne(lock);
      return;
    }
  }
}

}  // namespace mh::sim
