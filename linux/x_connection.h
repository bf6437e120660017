// The one connection to the X server that the backend shares. Opened once;
// every use holds its mutex, and protocol errors (a window that vanished
// between two requests) are trapped instead of ending the process.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace mh::linux_backend {

// Atoms the backend reads, interned once when the display opens.
struct Atoms {
  Atom clientList, clientListStacking, activeWindow, wmPid, frameExtents, wmState, wmStateHidden,
      wmWindowType, gtkApplicationId, kdeDesktopFile, utf8String;
  Atom typeDesktop, typeDock, typeToolbar, typeMenu, typeUtility, typeSplash, typeDialog,
      typeDropdownMenu, typePopupMenu, typeTooltip, typeNotification, typeCombo, typeDnd,
      typeNormal;
};

// Opens the display named by `name` (the DISPLAY variable when null) with
// Xlib set up for the backend: usable from several threads, and protocol and
// I/O errors trapped instead of ending the process. Null when there is none.
Display* openDisplay(const char* name);

// Whether the server has closed the connection on socket `fd` (checked
// without reading: events waiting look the same until peeked at).
bool socketEnded(int fd);

// Closes a display. One whose server has gone is not closed (closing makes
// requests, and Xlib's recovery from those unlocks the display twice): only
// its socket goes, and the structure stays reachable, once per lost server.
void closeDisplay(Display* display, bool lost);

class XConnection {
 public:
  // Opens the display named by `name` (the DISPLAY variable when null).
  // Without a display, connected() is false and nothing may be asked; it
  // turns false too when the server goes away.
  static std::shared_ptr<XConnection> open(const char* name = nullptr);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // Also notices a server that has gone before any request runs into it:
  // Xlib survives losing the server mid-request only in a broken state.
  bool connected();
  const Atoms& atoms() const { return atoms_; }
  // The display's name, for opening more connections to it; empty without one.
  const std::string& name() const { return name_; }

  // Runs `use` with the display under the connection's lock; only when
  // connected().
  template <typename F>
  auto with(F use) {
    std::lock_guard lock(mutex_);
    return use(display_);
  }

 private:
  explicit XConnection(Display* display);

  static void onConnectionLost(Display* display, void* self);

  std::mutex mutex_;
  Display* display_;
  std::atomic<bool> lost_{false};
  Atoms atoms_{};
  std::string name_;
};

}  // namespace mh::linux_backend
