// The clipboard's bytes travel through pipes: a reader takes a whole pipe
// with a bound on each wait, and the writers feed many pipes at once without
// blocking, so that a slow or vanished reader holds up neither the others
// nor the compositor's events.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mh::wayland {

// Owns one file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Both ends close on exec: a child the helper starts must not hold a write
// end open, or the reader would never see the end.
bool makePipe(UniqueFd& readEnd, UniqueFd& writeEnd);

// Everything up to the end of the pipe; absent when the writer lets
// `noProgress` pass without a byte or the end, or sends more than `maxBytes`.
std::optional<std::string> readPipe(int fd, std::chrono::milliseconds noProgress, size_t maxBytes);

// Makes a write to a pipe whose reader has gone fail with EPIPE in the
// calling thread instead of ending the process; other threads keep their
// handling.
void blockSigpipeInThisThread();

class PipeWriters {
 public:
  using Clock = std::chrono::steady_clock;
  // A reader that takes nothing for this long has hung or given up.
  static constexpr std::chrono::seconds kIdle{5};

  // Writes `bytes` to `fd` (taken), whose reader may be anywhere; `bytes`
  // stays alive as long as the write lasts. The calling thread must block
  // SIGPIPE.
  void add(UniqueFd fd, std::shared_ptr<const std::string> bytes, Clock::time_point now);
  // Writes what each pipe takes now; closes the pipes that are done, broken,
  // or idle for kIdle.
  void service(Clock::time_point now);
  // One entry per pipe, waiting for room.
  void appendPollFds(std::vector<pollfd>& fds) const;
  // Until the first idle pipe is dropped; -1 with none.
  int pollTimeoutMs(Clock::time_point now) const;
  size_t size() const { return writes_.size(); }

 private:
  struct Write {
    UniqueFd fd;
    std::shared_ptr<const std::string> bytes;
    size_t offset = 0;
    Clock::time_point lastProgress;
  };
  // False once the write is over, finished or failed.
  static bool advance(Write& write, Clock::time_point now);

  std::vector<Write> writes_;
};

}  // namespace mh::wayland
