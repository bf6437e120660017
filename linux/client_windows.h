// The managed top-level windows the window manager lists, and the facts the
// backend reads from one. Every call here is made with the connection's
// lock held.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "linux/x_connection.h"
#include "platform/types.h"

namespace mh::linux_backend {

struct ClientWindow {
  Window id = None;
  std::optional<platform::Pid> pid;  // _NET_WM_PID, when it is a usable pid
  Atom type = None;                  // first _NET_WM_WINDOW_TYPE
  bool viewable = false;             // mapped, and every ancestor too
  bool hidden = false;               // _NET_WM_STATE_HIDDEN (minimized)
  platform::Rect frame;              // frame in root coordinates
};

// Bottom to top. Without a window manager's lists, the root's ordinary
// children (override-redirect popups left out).
std::vector<Window> stackingOrder(Display* d, const Atoms& atoms);
// Absent when the window is gone.
std::optional<ClientWindow> readClientWindow(Display* d, const Atoms& atoms, Window w);
std::optional<Window> activeWindow(Display* d, const Atoms& atoms);

}  // namespace mh::linux_backend
