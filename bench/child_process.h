// A program under measurement, started as a host starts the helper: stdin and
// stdout are pipes, stderr goes nowhere.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mh::bench {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // False once the child no longer reads.
  bool write(std::string_view bytes);
  // The next line without its LF; valid until the next read. Absent on
  // timeout or end of output.
  std::optional<std::string_view> readLine(int timeoutMs);
  // Reads until a line starting with the prefix; false on timeout.
  bool waitForLineStarting(std::string_view prefix, int timeoutMs);
  // Reads and counts whole lines until `lines` have arrived; false on timeout.
  bool skipLines(uint64_t lines, int timeoutMs);
  void closeInput();
  // Exit status, or -1 when it had to be killed after the timeout.
  int wait(int timeoutMs);

  // From /proc: resident set now and its high-water mark, in KiB.
  int64_t rssKiB() const;
  int64_t peakRssKiB() const;

 private:
  bool fill(int timeoutMs);

  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
  size_t start_ = 0;  // first unread byte of buffer_
  int status_ = -2;
};

}  // namespace mh::bench
