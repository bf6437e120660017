// A private X server (Xvfb) on a free display for tests that need one of
// their own: one they can stop, or one without an extension. Absent (an
// empty display name) when Xvfb cannot start.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status) break gtest's headers: X comes after.
#include <X11/Xlib.h>

extern char** environ;

namespace mh::linux_backend::testing {

class PrivateXServer {
 public:
  // Extensions named are left out (e.g. "XTEST").
  explicit PrivateXServer(const std::vector<std::string>& disabled = {}) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> args = {"Xvfb",     "-displayfd", std::to_string(fds[1]),
                                     "-noreset", "-nolisten",  "tcp"};
    for (const auto& extension : disabled) args.insert(args.end(), {"-extension", extension});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char digits[16] = {};
    pollfd ready{fds[0], POLLIN, 0};
    if (pid_ > 0 && poll(&ready, 1, 20000) == 1 && read(fds[0], digits, sizeof digits - 1) > 0)
      display_ = ":" + std::string(digits, strcspn(digits, "\n"));
    // Open while the server runs: a server that writes its number again
    // (without -noreset, when its last client leaves) into a closed pipe ends.
    numberPipe_ = fds[0];
  }
  ~PrivateXServer() { stop(); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  const std::string& display() const { return display_; }

  // Whether a client can connect, waiting up to 5 s. A display number that
  // another session's server holds on a shared machine never answers.
  bool answers() const {
    if (display_.empty()) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      if (Display* d = XOpenDisplay(display_.c_str())) {
        XCloseDisplay(d);
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    close(numberPipe_);
  }

 private:
  pid_t pid_ = -1;
  int numberPipe_ = -1;
  std::string display_;
};

}  // namespace mh::linux_backend::testing
