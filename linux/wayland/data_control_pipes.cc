#include "linux/wayland/data_control_pipes.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace mh::wayland {

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

bool makePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  readEnd.reset(ends[0]);
  writeEnd.reset(ends[1]);
  return true;
}

std::optional<std::string> readPipe(int fd, std::chrono::milliseconds noProgress, size_t maxBytes) {
  constexpr size_t kChunk = 64 * 1024;  // a whole default pipe buffer
  std::string bytes;
  for (;;) {
    pollfd readable{fd, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(noProgress.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const size_t had = bytes.size();
    bytes.resize(had + kChunk);
    const ssize_t got = read(fd, bytes.data() + had, kChunk);
    bytes.resize(had + std::max<ssize_t>(got, 0));
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    if (bytes.size() > maxBytes) return std::nullopt;
  }
}

void blockSigpipeInThisThread() {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}

namespace {

// A failed write left SIGPIPE pending on this thread, where it is blocked:
// taken here, it cannot end the process once the thread unblocks it.
void consumePendingSigpipe() {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  const timespec now{0, 0};
  while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
  }
}

}  // namespace

void PipeWriters::add(UniqueFd fd, std::shared_ptr<const std::string> bytes,
                      Clock::time_point now) {
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) != 0) return;
  Write write{std::move(fd), std::move(bytes), 0, now};
  if (advance(write, now)) writes_.push_back(std::move(write));
}

void PipeWriters::service(Clock::time_point now) {
  std::erase_if(writes_, [now](Write& write) { return !advance(write, now); });
}

bool PipeWriters::advance(Write& write, Clock::time_point now) {
  const std::string& bytes = *write.bytes;
  while (write.offset < bytes.size()) {
    const ssize_t put =
        ::write(write.fd.get(), bytes.data() + write.offset, bytes.size() - write.offset);
    if (put > 0) {
      write.offset += static_cast<size_t>(put);
      write.lastProgress = now;
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) return now - write.lastProgress < kIdle;
    if (put < 0 && errno == EPIPE) consumePendingSigpipe();
    return false;
  }
  return false;
}

void PipeWriters::appendPollFds(std::vector<pollfd>& fds) const {
  for (const Write& write : writes_) fds.push_back({write.fd.get(), POLLOUT, 0});
}

int PipeWriters::pollTimeoutMs(Clock::time_point now) const {
  if (writes_.empty()) return -1;
  Clock::time_point first = Clock::time_point::max();
  for (const Write& write : writes_) first = std::min(first, write.lastProgress + kIdle);
  if (first <= now) return 0;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(first - now).count();
  return static_cast<int>(std::min<long long>(wait, INT_MAX));
}

}  // namespace mh::wayland
