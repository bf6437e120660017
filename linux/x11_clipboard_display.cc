#include "linux/x11_clipboard_display.h"

#include <poll.h>

#include <cerrno>

#include "linux/x_connection.h"

namespace mh::linux_backend {

ClipboardDisplay::ClipboardDisplay(const char* name) : display_(openDisplay(name)) {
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
  if (socketEnded(fd())) lost_ = true;
  return !lost_;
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
    if (ready < 0 || socketEnded(fd())) {
      lost_ = true;
      return Wait::kLost;
    }
    return Wait::kReadable;
  }
}

}  // namespace mh::linux_backend
