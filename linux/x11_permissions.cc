#include "linux/x11_permissions.h"

#include <X11/extensions/XInput2.h>

#include "linux/x_connection.h"

namespace mh::linux_backend {

platform::ListenAccess X11Permissions::checkListenAccess() {
  if (!x_->connected()) return platform::ListenAccess::kDenied;
  const bool present = x_->with([](Display* d) {
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error)) return false;
    // The listener needs XInput 2.
    int major = 2, minor = 2;
    return XIQueryVersion(d, &major, &minor) == Success && major >= 2;
  });
  return present ? platform::ListenAccess::kGranted : platform::ListenAccess::kDenied;
}

bool X11Permissions::requestListenAccess() {
  return checkListenAccess() == platform::ListenAccess::kGranted;
}

}  // namespace mh::linux_backend
