// The application windows ("views") in sway's layout tree, as a GET_TREE
// reply describes them, front to back; and what the X11 side would call each
// one's layer and identity. Pure rules, no connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linux/app_identity.h"
#include "platform/types.h"

namespace mh::wayland {

struct SwayView {
  int64_t conId = 0;
  std::optional<platform::Pid> pid;
  std::optional<std::string> appId;        // xdg-shell
  std::optional<std::string> x11Class;     // Xwayland: WM_CLASS, second half
  std::optional<std::string> x11Instance;  // Xwayland: WM_CLASS, first half
  std::optional<std::string> x11Type;      // Xwayland: the window type, as sway names it
  // In layout coordinates, its title bar (or its tab or stack of title bars)
  // included, as an X11 frame includes the decorations.
  std::optional<platform::Rect> frame;
  // In layout coordinates, where the client's own surface starts (inside
  // borders and title bar): a Wayland client knows no position of its own,
  // so it counts what it reports from there. Absent for Xwayland windows,
  // whose coordinates are the layout's already.
  std::optional<platform::Point> surfaceOrigin;
  bool focused = false;
  // Drawn: on a shown workspace, and neither behind another tab nor behind a
  // fullscreen view. Like an unmapped X11 window, an undrawn one is off screen.
  bool visible = false;
  // Its workspace is the one an output shows. Never so in the scratchpad.
  bool onShownWorkspace = false;
  bool inScratchpad = false;  // hidden there, not shown from it
};

// Front to back: the focused view first, then the rest in sway's focus
// order (each container's most recently focused child first), then those
// never focused. Absent when `reply` is not a tree.
std::optional<std::vector<SwayView>> parseSwayTree(std::string_view reply);

// Wayland views are normal windows; Xwayland ones by their window type, as
// the X11 side ranks them.
int64_t layerOf(const SwayView& view);

// The application's ids and name from its frontmost view (none: windowless).
// A reverse-DNS app_id is the application id GTK and Qt declare, and names
// nothing: the process's name stands in. Any other app_id (a program or
// window class name, as Firefox and plain GTK programs give) plays the part
// of WM_CLASS.
linux_backend::AppIdentity identifyView(const std::optional<SwayView>& view,
                                        const std::string& comm);
// The same for a Wayland client's app_id alone.
linux_backend::AppIdentity identifyAppId(const std::optional<std::string>& appId,
                                         const std::string& comm);

}  // namespace mh::wayland
