// The host's side of the helper: starts mac-helper (or mac-helper-sim on a
// scenario) as a child, reads its start-up lines, sends requests with
// automatic ids and pairs the answers with them by id, since a dropped poll
// is answered at once, ahead of answers still being worked on.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/answer.h"
#include "client/child_process.h"
#include "client/request.h"

namespace mh::client {

struct Startup {
  std::vector<std::string> lines;           // every line up to READY, as written
  std::string inputMonitoring;              // "granted", "denied" or "unknown"
  std::optional<std::string> afterRequest;  // the status after the access request
  bool accessibilityTrusted = false;        // READY 1
};

class HostClient {
 public:
  struct Launch {
    std::string program;
    std::vector<std::string> args;
    bool captureStderr = true;
  };
  // mac-helper in binDir.
  static Launch helper(const std::string& binDir);
  // mac-helper-sim in binDir on a scenario file, with extra options.
  static Launch simulator(const std::string& binDir, const std::string& scenario,
                          const std::vector<std::string>& options = {});

  explicit HostClient(const Launch& launch);
  HostClient(const HostClient&) = delete;
  HostClient& operator=(const HostClient&) = delete;

  bool running() const { return child_.running(); }
  const std::string& startError() const { return child_.error(); }

  // Reads the start-up lines up to READY; absent when output ends or the time
  // runs out first. Lines that are not start-up lines are kept as stray.
  std::optional<Startup> readStartup(std::chrono::milliseconds timeout);

  // Sends the request with the next id ("1", "2", ...) and returns that id;
  // EXIT is sent without one and returns "".
  std::string send(const Request& request);
  // Sends a line as it stands; its answer, if any, is paired by the id the
  // helper echoes, or ends up stray.
  void sendRaw(const std::string& line);
  // The answer to that id, named by its verb; absent on timeout or when the
  // helper's output ended first.
  std::optional<Answer> wait(const std::string& id, std::chrono::milliseconds timeout);
  std::optional<Answer> call(const Request& request, std::chrono::milliseconds timeout);
  // The oldest answer not yet taken, whatever its id; absent on timeout.
  std::optional<Answer> next(std::chrono::milliseconds timeout);
  // Answers received and not yet taken, in arrival order, and lines that
  // were neither start-up lines nor answers.
  std::vector<Answer> takeUnclaimed();
  std::vector<std::string> takeStray();

  // Ends input (the helper exits at once) and waits for the exit status.
  std::optional<int> closeAndWait(std::chrono::milliseconds timeout);
  // Sends EXIT and waits: the helper answers what was queued first.
  std::optional<int> exitAndWait(std::chrono::milliseconds timeout);
  std::optional<int> waitExit(std::chrono::milliseconds timeout) {
    return child_.waitExit(timeout);
  }
  bool outputEnded() const { return child_.outputEnded(); }
  ChildProcess& process() { return child_; }

 private:
  // Reads one line and files it; false on timeout or end of output.
  bool readOne(std::chrono::milliseconds timeout);

  ChildProcess child_;
  uint64_t nextId_ = 1;
  std::map<std::string, std::string> pending_;  // id -> verb
  std::deque<Answer> arrived_;
  std::vector<std::string> stray_;
};

}  // namespace mh::client
