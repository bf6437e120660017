// An acknowledgement from the application that holds the keyboard focus:
// the EWMH ping (_NET_WM_PING), which a client answers only when its event
// loop gets to it, after every event the server sent it before. The keys
// wait for it after a keymap change, so that the application has taken the
// new keymap before the keys that need it. A connection of its own, used
// from one thread.
#pragma once

#include <chrono>
#include <string>

struct _XDisplay;  // Xlib's Display

namespace mh::linux_backend {

class WindowPing {
 public:
  explicit WindowPing(const std::string& displayName);
  ~WindowPing();
  WindowPing(const WindowPing&) = delete;
  WindowPing& operator=(const WindowPing&) = delete;

  // True once the focused window's client answered; false at once when no
  // top-level around the focus takes pings (xterm), or when no answer came
  // within `bound` (a stopped or busy application).
  bool acknowledged(std::chrono::milliseconds bound);

 private:
  bool awaitAnswer(long token, std::chrono::milliseconds bound);

  ::_XDisplay* d_ = nullptr;
  unsigned long protocols_ = 0, ping_ = 0;  // atoms
  long token_ = 0;
};

}  // namespace mh::linux_backend
