#include "linux/wayland/sway_ipc.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace mh::wayland {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kMagic = "i3-ipc";
constexpr size_t kHeaderSize = kMagic.size() + 2 * sizeof(uint32_t);
// A tree with thousands of views stays far below this; a larger length means
// the stream is not what it should be.
constexpr uint32_t kMaxPayload = 64u << 20;
constexpr uint32_t kEventBit = 0x80000000u;

enum class Io { kDone, kBroken, kTimedOut };

int openSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return -1;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // A local connect either succeeds at once or fails (a full backlog means a
  // compositor that has stopped accepting).
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Waits until `fd` is ready for `events` or the deadline passes.
Io await(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Io::kTimedOut;
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready > 0) return Io::kDone;  // errors and hang-ups show in the read or write itself
    if (ready == 0) return Io::kTimedOut;
    if (errno != EINTR) return Io::kBroken;
  }
}

Io writeAll(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (const Io waited = await(fd, POLLOUT, deadline); waited != Io::kDone) return waited;
      continue;
    }
    return Io::kBroken;
  }
  return Io::kDone;
}

Io readExact(int fd, char* out, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    const ssize_t n = recv(fd, out, size, 0);
    if (n > 0) {
      out += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (const Io waited = await(fd, POLLIN, deadline); waited != Io::kDone) return waited;
      continue;
    }
    return Io::kBroken;  // end of stream or a reset
  }
  return Io::kDone;
}

void putU32(std::string& out, uint32_t value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);  // native byte order, as the wire wants
  out.append(bytes, sizeof value);
}

uint32_t getU32(const char* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

std::shared_ptr<SwayIpc> SwayIpc::connect() {
  const char* path = std::getenv("SWAYSOCK");
  if (!path || !*path) return nullptr;
  return connectTo(path);
}

std::shared_ptr<SwayIpc> SwayIpc::connectTo(std::string path, std::chrono::milliseconds timeout) {
  const int fd = openSocket(path);
  if (fd < 0) return nullptr;
  return std::shared_ptr<SwayIpc>(new SwayIpc(std::move(path), timeout, fd));
}

SwayIpc::SwayIpc(std::string path, std::chrono::milliseconds timeout, int fd)
    : path_(std::move(path)), timeout_(timeout), fd_(fd) {}

SwayIpc::~SwayIpc() { disconnect(); }

void SwayIpc::disconnect() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::optional<std::string> SwayIpc::request(SwayMessage type, std::string_view payload) {
  if (payload.size() > kMaxPayload) return std::nullopt;
  std::lock_guard lock(mutex_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    Failure failure = Failure::kNone;
    auto reply = exchange(type, payload, failure);
    if (reply) return reply;
    disconnect();
    if (failure != Failure::kBeforeDelivery) break;
  }
  return std::nullopt;
}

std::optional<std::string> SwayIpc::exchange(SwayMessage type, std::string_view payload,
                                             Failure& failure) {
  failure = Failure::kAfterDelivery;
  if (fd_ < 0) fd_ = openSocket(path_);
  if (fd_ < 0) return std::nullopt;
  const auto deadline = Clock::now() + timeout_;

  std::string message(kMagic);
  putU32(message, static_cast<uint32_t>(payload.size()));
  putU32(message, static_cast<uint32_t>(type));
  message.append(payload);
  switch (writeAll(fd_, message, deadline)) {
    case Io::kDone:
      break;
    case Io::kBroken:
      // A message cut short is never run.
      failure = Failure::kBeforeDelivery;
      return std::nullopt;
    case Io::kTimedOut:
      return std::nullopt;
  }

  bool anyReplyByte = false;
  for (;;) {
    char header[kHeaderSize];
    const Io io = readExact(fd_, header, kHeaderSize, deadline);
    if (io != Io::kDone) {
      // A connection closed before any answer to a query can be asked again;
      // a command may have run before it closed.
      if (io == Io::kBroken && !anyReplyByte && type != SwayMessage::kRunCommand)
        failure = Failure::kBeforeDelivery;
      return std::nullopt;
    }
    anyReplyByte = true;
    if (std::string_view(header, kMagic.size()) != kMagic) return std::nullopt;
    const uint32_t length = getU32(header + kMagic.size());
    const uint32_t replyType = getU32(header + kMagic.size() + sizeof(uint32_t));
    if (length > kMaxPayload) return std::nullopt;
    std::string body(length, '\0');
    if (readExact(fd_, body.data(), length, deadline) != Io::kDone) return std::nullopt;
    // Events arrive only on subscribed connections; should one come, it is
    // not the answer.
    if (replyType & kEventBit) continue;
    if (replyType != static_cast<uint32_t>(type)) return std::nullopt;
    failure = Failure::kNone;
    return body;
  }
}

bool SwayIpc::runCommand(std::string_view command) {
  const auto reply = request(SwayMessage::kRunCommand, command);
  if (!reply) return false;
  const auto results = nlohmann::json::parse(*reply, nullptr, /*allow_exceptions=*/false);
  if (!results.is_array() || results.empty()) return false;
  for (const auto& result : results) {
    if (!result.is_object()) return false;
    const auto success = result.find("success");
    if (success == result.end() || !success->is_boolean() || !success->get<bool>()) return false;
  }
  return true;
}

}  // namespace mh::wayland
