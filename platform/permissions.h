// Input Monitoring access check and request. Interface only.
#pragma once

namespace mh::platform {

enum class ListenAccess { kGranted = 0, kDenied = 1, kUnknown = 2 };

class Permissions {
 public:
  virtual ~Permissions() = default;
  // Asked afresh each call; never prompts.
  virtual ListenAccess checkListenAccess() = 0;
  virtual bool requestListenAccess() = 0;
};

}  // namespace mh::platform
