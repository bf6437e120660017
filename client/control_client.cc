#include "client/control_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace mh::client {

ControlClient::~ControlClient() { close(); }

void ControlClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

bool ControlClient::connect(const std::string& socketPath, std::chrono::milliseconds timeout) {
  close();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      fd_ = fd;
      return true;
    }
    ::close(fd);
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::optional<std::string> ControlClient::readLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const size_t lf = buffer_.find('\n');
    if (lf != std::string::npos) {
      std::string line = buffer_.substr(0, lf);
      buffer_.erase(0, lf + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return std::nullopt;
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return std::nullopt;
    if (ready <= 0) continue;
    char chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

ControlReply ControlClient::callRaw(const std::string& line, std::chrono::milliseconds timeout) {
  ControlReply reply;
  if (fd_ < 0) {
    reply.error = "not connected";
    return reply;
  }
  const std::string bytes = line + "\n";
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reply.error = "connection lost";
      close();
      return reply;
    }
    done += static_cast<size_t>(n);
  }
  const auto answer = readLine(timeout);
  if (!answer) {
    reply.error = "no reply";
    close();  // a late reply would pair with the next message
    return reply;
  }
  reply.body = nlohmann::json::parse(*answer, nullptr, false);
  if (!reply.body.is_object()) {
    reply.error = "unreadable reply: " + *answer;
    return reply;
  }
  const auto ok = reply.body.find("ok");
  reply.ok = ok != reply.body.end() && *ok == true;
  if (reply.ok) return reply;
  const auto error = reply.body.find("error");
  reply.error = error != reply.body.end() && error->is_string() ? error->get<std::string>()
                                                                : std::string("refused");
  return reply;
}

ControlReply ControlClient::call(const nlohmann::json& message, std::chrono::milliseconds timeout) {
  return callRaw(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), timeout);
}

}  // namespace mh::client
