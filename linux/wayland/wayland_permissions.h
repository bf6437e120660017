// Wayland gives no client the keys typed into other clients, by design. The
// tracker hears only what applications forward to the accessibility registry
// (GTK 3 everything, Qt 5 nothing): whether the user's typing is heard
// depends on the application, so access is reported as unknown, and nothing
// can grant more.
#pragma once

#include "platform/permissions.h"

namespace mh::wayland {

class WaylandPermissions final : public platform::Permissions {
 public:
  platform::ListenAccess checkListenAccess() override { return platform::ListenAccess::kUnknown; }
  bool requestListenAccess() override { return false; }
};

}  // namespace mh::wayland
