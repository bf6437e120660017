#include "sim/control/control_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/process.h"
#include "sim/control/control_message.h"

namespace mh::sim {

namespace {

struct Connection {
  int fd;
  std::string buffer;
  bool discarding = false;  // inside a line that was too long
};

bool sendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string tooLong() {
  return "{\"error\":\"a message is one line of at most " +
         std::to_string(kMaxControlMessageBytes) + " bytes\",\"ok\":false}";
}

// Answers every whole line in the buffer; false when the client is gone.
bool serveLines(Desktop& desktop, Connection& c) {
  while (true) {
    const size_t lf = c.buffer.find('\n');
    if (lf == std::string::npos) break;
    std::string line = c.buffer.substr(0, lf);
    c.buffer.erase(0, lf + 1);
    if (c.discarding) {
      c.discarding = false;  // the end of the refused line
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!sendAll(c.fd, handleControlMessage(desktop, line) + "\n")) return false;
  }
  if (c.buffer.size() > kMaxControlMessageBytes) {
    c.buffer.clear();
    if (!c.discarding && !sendAll(c.fd, tooLong() + "\n")) return false;
    c.discarding = true;
  }
  return true;
}

bool socketIsLive(const sockaddr_un& address) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool live =
      ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return live;
}

}  // namespace

std::unique_ptr<ControlServer> ControlServer::start(Desktop& desktop, const std::string& path,
                                                    std::string* error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    *error = "a control socket path needs 1 to " + std::to_string(sizeof address.sun_path - 1) +
             " bytes";
    return nullptr;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (socketIsLive(address)) {
    *error = "another process listens on " + path;
    return nullptr;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("cannot make a socket: ") + std::strerror(errno);
    return nullptr;
  }
  ::unlink(path.c_str());  // a stale file of a process that is gone
  int wake[2];
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 8) != 0 || pipe2(wake, O_CLOEXEC) != 0) {
    *error = "cannot listen on " + path + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  auto server =
      std::unique_ptr<ControlServer>(new ControlServer(desktop, path, fd, wake[0], wake[1]));
  server->thread_ = std::thread([s = server.get()] { s->run(); });
  return server;
}

ControlServer::ControlServer(Desktop& desktop, std::string path, int listenFd, int wakeRead,
                             int wakeWrite)
    : desktop_(desktop),
      path_(std::move(path)),
      listenFd_(listenFd),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite) {}

ControlServer::~ControlServer() {
  const char stop = 's';
  while (::write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
  ::close(listenFd_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
  ::unlink(path_.c_str());
}

void ControlServer::run() {
  platform::setCurrentThreadName("mh-control");
  std::vector<Connection> connections;
  while (true) {
    std::vector<pollfd> watched{{wakeRead_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (const auto& c : connections) watched.push_back({c.fd, POLLIN, 0});
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[0].revents) break;
    std::vector<Connection> open;
    for (size_t i = 0; i < connections.size(); ++i) {
      Connection& c = connections[i];
      bool alive = true;
      if (watched[i + 2].revents) {
        char chunk[65536];
        const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
        if (n > 0) {
          c.buffer.append(chunk, static_cast<size_t>(n));
          alive = serveLines(desktop_, c);
        } else {
          alive = n < 0 && errno == EINTR;
        }
      }
      if (alive) {
        open.push_back(std::move(c));
      } else {
        ::close(c.fd);
      }
    }
    connections = std::move(open);
    if (watched[1].revents & POLLIN) {
      const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) connections.push_back({fd, {}, false});
    }
  }
  for (const auto& c : connections) ::close(c.fd);
}

}  // namespace mh::sim
