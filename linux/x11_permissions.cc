#include "linux/x11_permissions.h"

#include "linux/x_connection.h"

namespace mh::linux_backend {

platform::ListenAccess X11Permissions::checkListenAccess() {
  if (!x_->connected()) return platform::ListenAccess::kDenied;
  const bool present = x_->with([](Display* d) {
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(d, "XInputExtension", &opcode, &event, &error) != 0;
  });
  return present ? platform::ListenAccess::kGranted : platform::ListenAccess::kDenied;
}

bool X11Permissions::requestListenAccess() {
  return checkListenAccess() == platform::ListenAccess::kGranted;
}

}  // namespace mh::linux_backend
