#include "bench/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace mh::bench {

namespace {

int64_t statusField(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
  }
  return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const int error = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  in_ = in[1];
  out_ = out[0];
  if (error != 0) {
    close(in_);
    close(out_);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
  signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
  if (status_ == -2) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) close(in_);
  close(out_);
}

bool ChildProcess::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(in_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool ChildProcess::fill(int timeoutMs) {
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > (1u << 20)) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  pollfd p{out_, POLLIN, 0};
  int ready;
  do {
    ready = poll(&p, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  char chunk[1 << 16];
  const ssize_t n = read(out_, chunk, sizeof chunk);
  if (n <= 0) return false;
  buffer_.append(chunk, static_cast<size_t>(n));
  return true;
}

std::optional<std::string_view> ChildProcess::readLine(int timeoutMs) {
  while (true) {
    const size_t lf = buffer_.find('\n', start_);
    if (lf != std::string::npos) {
      std::string_view line(buffer_.data() + start_, lf - start_);
      start_ = lf + 1;
      return line;
    }
    if (!fill(timeoutMs)) return std::nullopt;
  }
}

bool ChildProcess::waitForLineStarting(std::string_view prefix, int timeoutMs) {
  while (auto line = readLine(timeoutMs)) {
    if (line->substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

bool ChildProcess::skipLines(uint64_t lines, int timeoutMs) {
  while (lines > 0) {
    const size_t lf = buffer_.find('\n', start_);
    if (lf != std::string::npos) {
      start_ = lf + 1;
      --lines;
      continue;
    }
    start_ = buffer_.size();
    if (!fill(timeoutMs)) return false;
  }
  return true;
}

void ChildProcess::closeInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

int ChildProcess::wait(int timeoutMs) {
  if (status_ != -2) return status_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      return status_;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  status_ = -1;
  return status_;
}

int64_t ChildProcess::rssKiB() const { return statusField(pid_, "VmRSS"); }
int64_t ChildProcess::peakRssKiB() const { return statusField(pid_, "VmHWM"); }

}  // namespace mh::bench
