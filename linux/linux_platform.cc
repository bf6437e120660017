#include "linux/linux_platform.h"

#include "linux/unsupported_accessibility.h"
#include "linux/x_connection.h"

namespace mh::linux_backend {

LinuxPlatform::LinuxPlatform()
    : x_(XConnection::open()),
      ax_(std::make_unique<UnsupportedAccessibility>()),
      windows_(x_),
      workspace_(x_),
      permissions_(x_),
      platform_{*ax_,        windows_,     workspace_, scripting_, events_,
                pasteboard_, permissions_, clock_,     runLoop_} {}

LinuxPlatform::~LinuxPlatform() = default;

bool LinuxPlatform::hasDisplay() { return x_->connected(); }

}  // namespace mh::linux_backend
