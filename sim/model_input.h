// The simulated user and event system, and the pasteboard.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/events.h"
#include "platform/pasteboard.h"
#include "platform/permissions.h"

namespace mh::sim {

struct InputModel {
  platform::ListenAccess listenAccess = platform::ListenAccess::kGranted;
  // What a request for Input Monitoring access turns the state into.
  platform::ListenAccess listenAccessAfterRequest = platform::ListenAccess::kGranted;
  int listenAccessRequests = 0;
};

struct PasteboardModel {
  int64_t changeCount = 0;
  std::vector<platform::PasteboardItem> items;
};

}  // namespace mh::sim
