// Listening to input needs a display whose server has the input extension
// the listener uses; nothing is ever asked of the user.
#pragma once

#include <memory>

#include "platform/permissions.h"

namespace mh::linux_backend {

class XConnection;

class X11Permissions final : public platform::Permissions {
 public:
  explicit X11Permissions(std::shared_ptr<XConnection> x) : x_(std::move(x)) {}
  platform::ListenAccess checkListenAccess() override;
  bool requestListenAccess() override;

 private:
  std::shared_ptr<XConnection> x_;
};

}  // namespace mh::linux_backend
