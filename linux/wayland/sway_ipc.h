// A client of sway's IPC socket (the i3 wire: "i3-ipc", payload length and
// type in native byte order, then a JSON payload). One request at a time,
// each bounded in time, so that a compositor that stops answering costs a
// command a timeout and never hangs the helper.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace mh::wayland {

enum class SwayMessage : uint32_t {
  kRunCommand = 0,
  kGetWorkspaces = 1,
  kGetTree = 4,
  kGetVersion = 7,
};

class SwayIpc {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{1000};

  // The compositor named by SWAYSOCK; nullptr when it is unset or nobody
  // listens there.
  static std::shared_ptr<SwayIpc> connect();
  // The socket at `path`; nullptr when nobody listens there.
  static std::shared_ptr<SwayIpc> connectTo(std::string path,
                                            std::chrono::milliseconds timeout = kDefaultTimeout);

  ~SwayIpc();
  SwayIpc(const SwayIpc&) = delete;
  SwayIpc& operator=(const SwayIpc&) = delete;

  // The reply's payload. Absent when the compositor does not answer within
  // the timeout, or answers with something other than a reply to this
  // message. A connection found broken before the compositor could have read
  // the message is opened afresh once and the message sent again; one that
  // breaks or stalls later is dropped and opened again by the next request,
  // since a command may already have run.
  std::optional<std::string> request(SwayMessage type, std::string_view payload = {});

  // Runs sway commands; true when the compositor reports every one done.
  // Callers build commands from numbers the compositor gave them, never from
  // names or titles that applications choose.
  bool runCommand(std::string_view command);

 private:
  SwayIpc(std::string path, std::chrono::milliseconds timeout, int fd);

  enum class Failure { kNone, kBeforeDelivery, kAfterDelivery };
  std::optional<std::string> exchange(SwayMessage type, std::string_view payload, Failure& failure);
  void disconnect();

  std::mutex mutex_;
  const std::string path_;
  const std::chrono::milliseconds timeout_;
  int fd_ = -1;
};

}  // namespace mh::wayland
