// Every service the logic reaches, gathered for passing in. A composition root
// builds one and hands it to the channel; nothing else looks services up.
#pragma once

#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/pasteboard.h"
#include "platform/permissions.h"
#include "platform/scripting.h"
#include "platform/windows.h"
#include "platform/workspace.h"

namespace mh::platform {

struct Platform {
  Accessibility& ax;
  WindowServer& windows;
  Workspace& workspace;
  Scripting& scripting;
  Events& events;
  Pasteboard& pasteboard;
  Permissions& permissions;
  Clock& clock;
  RunLoop& mainRunLoop;
};

}  // namespace mh::platform
