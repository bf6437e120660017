#include "linux/x11_clipboard_display.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "linux/x_connection.h"

namespace mh::linux_backend {

namespace {

// As for the backend's shared connection: errors about windows that have
// just gone are routine (a requestor that quit), and the default handlers
// end the process.
int ignoreError(Display*, XErrorEvent*) { return 0; }
int ignoreIoError(Display*) { return 0; }

void initXlibOnce() {
  static const bool done = [] {
    XInitThreads();
    XSetErrorHandler(ignoreError);
    XSetIOErrorHandler(ignoreIoError);
    return true;
  }();
  (void)done;
}

}  // namespace

ClipboardDisplay::ClipboardDisplay(const char* name) {
  initXlibOnce();
  const char* chosen = name ? name : std::getenv("DISPLAY");
  if (!chosen || !*chosen) return;
  display_ = XOpenDisplay(chosen);
  if (display_) XSetIOErrorExitHandler(display_, onConnectionLost, this);
}

ClipboardDisplay::~ClipboardDisplay() {
  if (display_) closeDisplay(display_, !usable());
}

void ClipboardDisplay::onConnectionLost(Display*, void* self) {
  static_cast<ClipboardDisplay*>(self)->lost_ = true;
}

bool ClipboardDisplay::usable() {
  if (!display_ || lost_) return false;
  if (socketEnded()) lost_ = true;
  return !lost_;
}

bool ClipboardDisplay::socketEnded() {
  pollfd socket{fd(), POLLIN, 0};
  if (poll(&socket, 1, 0) <= 0) return false;
  if (socket.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  char byte;
  return recv(socket.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

ClipboardDisplay::Wait ClipboardDisplay::waitReadable(
    std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (lost_) return Wait::kLost;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Wait::kTimeout;
    pollfd socket{fd(), POLLIN, 0};
    const int ready = poll(&socket, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return Wait::kTimeout;
    if (ready < 0 || socketEnded()) {
      lost_ = true;
      return Wait::kLost;
    }
    return Wait::kReadable;
  }
}

}  // namespace mh::linux_backend
