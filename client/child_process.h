// A child process driven over pipes: its stdin and stdout (and, when asked,
// its stderr) belong to the parent. The parent's ends are close-on-exec, so a
// second child never holds the first one's stdin open.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace mh::client {

class ChildProcess {
 public:
  // Starts program (a path) with args; on failure running() is false and
  // error() says why. Without captureStderr the child writes to our stderr.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               bool captureStderr);
  // Kills a child that is still running.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running() const { return pid_ > 0 && status_ == kRunning; }
  const std::string& error() const { return error_; }
  pid_t pid() const { return pid_; }

  // False once the child no longer reads its input.
  bool write(const std::string& bytes);
  void closeInput();
  // One stdout line without its LF (a CR before it is kept); absent on
  // timeout or at the end of output (then outputEnded() is true).
  std::optional<std::string> readLine(std::chrono::milliseconds timeout);
  bool outputEnded() const { return outEnded_ && buffer_.find('\n') == std::string::npos; }
  // Exit status (128 + signal when killed); absent on timeout.
  std::optional<int> waitExit(std::chrono::milliseconds timeout);
  void kill();
  // What the child wrote to stderr so far (captureStderr only).
  std::string takeStderr();

 private:
  static constexpr int kRunning = -1;
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string buffer_;
  bool outEnded_ = false;
  int status_ = kRunning;
  std::string error_;
};

}  // namespace mh::client
