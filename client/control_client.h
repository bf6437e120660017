// The control channel's client: one connection to the simulator's control
// socket, one JSON message per line, one reply line per message.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mh::client {

struct ControlReply {
  bool ok = false;
  std::string error;    // when not ok: what was wrong
  nlohmann::json body;  // the whole reply
};

class ControlClient {
 public:
  ControlClient() = default;
  ~ControlClient();
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;

  // Retries until the socket accepts or the time runs out (the simulator
  // makes it before its first start-up line, so one try usually does).
  bool connect(const std::string& socketPath, std::chrono::milliseconds timeout);
  bool connected() const { return fd_ >= 0; }
  void close();

  // Sends one message and reads its reply. A lost connection, an unreadable
  // reply or a timeout give ok false with the reason.
  ControlReply call(const nlohmann::json& message,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Sends a line as it stands (to see how the server refuses bad input).
  ControlReply callRaw(const std::string& line,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::optional<std::string> readLine(std::chrono::milliseconds timeout);

  int fd_ = -1;
  std::string buffer_;
};

}  // namespace mh::client
