// Window types as layers. Normal application windows sit on layer 0, the
// only layer the logic takes a front application from; every surface that
// is not an application's window gets a layer of its own, ranked in the
// order a desktop stacks them.
#pragma once

#include <cstdint>

namespace mh::linux_backend {

struct Atoms;

inline constexpr int64_t kLayerDesktop = -1000;    // the desktop background and its icons
inline constexpr int64_t kLayerNormal = 0;         // normal, dialog, utility, untyped
inline constexpr int64_t kLayerToolbar = 3;        // torn-off toolbars and menus
inline constexpr int64_t kLayerSplash = 8;         // start-up splash screens
inline constexpr int64_t kLayerDock = 20;          // panels and docks
inline constexpr int64_t kLayerNotification = 25;  // notification bubbles
inline constexpr int64_t kLayerPopupMenu = 101;    // drop-down, pop-up and combo menus
inline constexpr int64_t kLayerTooltip = 200;      // tooltips
inline constexpr int64_t kLayerDragAndDrop = 500;  // drag-and-drop icons

// The layer of a window whose first _NET_WM_WINDOW_TYPE is `type` (None when
// it has none). A type no one knows counts as normal, as window managers do.
int64_t layerForType(const Atoms& atoms, unsigned long type);  // an Atom

}  // namespace mh::linux_backend
