// Walking AT-SPI objects: children, states, applications by process, the
// active window and the focused object inside it.
#pragma once

#include <atspi/atspi.h>

#include <optional>
#include <vector>

#include "linux/atspi/gobject_ptr.h"
#include "platform/accessibility.h"

namespace mh::atspi {

using Accessible = GObjectPtr<AtspiAccessible>;

// Children in order; missing ones are left out. Sets *error on a failed read.
std::vector<Accessible> childrenOf(AtspiAccessible* parent, platform::AxError* error);

bool hasState(AtspiAccessible* accessible, AtspiStateType state);

// One call the application itself must answer, so a stopped or vanished
// application shows before a walk pays the timeout at every step; success
// for any answer.
platform::AxError checkAnswers(AtspiAccessible* accessible);

// The bus's application object for a process; empty when the process is not
// on the bus.
Accessible applicationForPid(platform::Pid pid);

// The pid of the application that owns the active top-level window.
std::optional<platform::Pid> activeApplicationPid();

// The application's active top-level window, else its first one.
Accessible focusedWindowOf(AtspiAccessible* application, platform::AxError* error);

// The object with the focused state in the application's active window
// (else in any of its windows): one collection query, or a bounded walk
// where the toolkit has no collections.
Accessible focusedObjectOf(AtspiAccessible* application, platform::AxError* error);

}  // namespace mh::atspi
