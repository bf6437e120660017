// The live control channel's server: a Unix socket on a thread of its own.
// Clients connect at any time; each line a client sends is one message, each
// answered with one line (handleControlMessage), under the desktop's mutex.
#pragma once

#include <memory>
#include <string>
#include <thread>

namespace mh::sim {

class Desktop;

// Lines longer than this are refused whole.
inline constexpr size_t kMaxControlMessageBytes = 1 << 20;

class ControlServer {
 public:
  // Listening before it returns, so a client may connect at once. A socket
  // file left by a process that is gone is replaced; a live one is not.
  // nullptr, with the reason, when the socket cannot be made.
  static std::unique_ptr<ControlServer> start(Desktop& desktop, const std::string& path,
                                              std::string* error);
  // Closes every connection, stops the thread and removes the socket file.
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  const std::string& path() const { return path_; }

 private:
  ControlServer(Desktop& desktop, std::string path, int listenFd, int wakeRead, int wakeWrite);
  void run();

  Desktop& desktop_;
  const std::string path_;
  const int listenFd_;
  const int wakeRead_;
  const int wakeWrite_;
  std::thread thread_;
};

}  // namespace mh::sim
