// A private X connection of the clipboard: the clipboard waits on its
// connection for other clients' answers, which must not hold up, or be
// held up by, the rest of the backend. Losing the server marks it lost
// instead of ending the process.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>

namespace mh::linux_backend {

class ClipboardDisplay {
 public:
  // Null display when there is none to open.
  explicit ClipboardDisplay(const char* name);
  ~ClipboardDisplay();
  ClipboardDisplay(const ClipboardDisplay&) = delete;
  ClipboardDisplay& operator=(const ClipboardDisplay&) = delete;

  Display* get() const { return display_; }
  int fd() const { return ConnectionNumber(display_); }
  // Open and the server still there; checks the socket for its end first,
  // since Xlib survives a server lost mid-request only in a broken state.
  // The caller serialises all use of the display.
  bool usable();
  bool lost() const { return lost_; }

  enum class Wait { kReadable, kTimeout, kLost };
  // Waits for the socket to become readable, at most until `deadline`.
  Wait waitReadable(std::chrono::steady_clock::time_point deadline);

 private:
  static void onConnectionLost(Display*, void* self);

  Display* display_ = nullptr;
  std::atomic<bool> lost_{false};
};

}  // namespace mh::linux_backend
