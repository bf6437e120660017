// Baseline: the helper's threading shape doing no work. A reader thread
// queues each line and wakes the main loop, which answers it with one
// flushed line; end of input ends the process on the reader's thread.
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::mutex queueLock;
std::condition_variable queueReady;
std::deque<std::string> queue;

void readLines() {
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t n;
  while ((n = getline(&buffer, &capacity, stdin)) > 0) {
    std::string line(buffer, static_cast<size_t>(n));
    if (line.back() == '\n') line.pop_back();
    if (line.empty()) continue;
    std::lock_guard lock(queueLock);
    queue.push_back(std::move(line));
    queueReady.notify_one();
  }
  std::fflush(stdout);
  _exit(0);
}

}  // namespace

int main() {
  std::fputs("READY 1\n", stdout);
  std::fflush(stdout);
  std::thread(readLines).detach();
  std::unique_lock lock(queueLock);
  while (true) {
    queueReady.wait(lock, [] { return !queue.empty(); });
    std::string line = std::move(queue.front());
    queue.pop_front();
    lock.unlock();
    if (line == "EXIT") _exit(0);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    lock.lock();
  }
}
