// Runs a helper binary as a child over pipes, as a host does.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace mh::testing {

std::string binaryPath(const std::string& name);  // in the build tree
std::string sourcePath(const std::string& relative);

class HelperProcess {
 public:
  explicit HelperProcess(const std::string& binary, const std::vector<std::string>& args = {});
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  void send(const std::string& bytes);  // written as is
  void sendLine(const std::string& line) { send(line + "\n"); }
  void closeStdin();
  // One stdout line without its LF; absent on timeout or end of output.
  std::optional<std::string> readLine(
      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  // Every line until stdout closes.
  std::vector<std::string> readAll(
      std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // Exit status, or -1 on timeout (the process is then killed).
  int waitExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  std::string stderrText();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string buffer_;
  size_t start_ = 0;  // first unread byte of buffer_
  bool outClosed_ = false;
  int status_ = -2;
};

}  // namespace mh::testing
