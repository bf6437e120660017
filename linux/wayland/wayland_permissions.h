// Wayland gives no client the keys typed into other clients, by design: the
// typed-word tracker has no listener there, and nothing can grant one.
#pragma once

#include "platform/permissions.h"

namespace mh::wayland {

class WaylandPermissions final : public platform::Permissions {
 public:
  platform::ListenAccess checkListenAccess() override { return platform::ListenAccess::kDenied; }
  bool requestListenAccess() override { return false; }
};

}  // namespace mh::wayland
