// The process's one connection to the AT-SPI bus through libatspi.
//
// libatspi ends the process when it cannot reach the bus, so the bus is
// probed over plain D-Bus first and libatspi is started only on a bus that
// answered. libatspi keeps caches that follow the applications' signals; it
// gets a main context of its own, which every call pumps before it asks.
#pragma once

#include <atspi/atspi.h>

#include "linux/atspi/gobject_ptr.h"

namespace mh::atspi {

// True once libatspi runs on a bus that answered; probes again on each call
// until then. Main thread only, as every accessibility call.
bool ensureConnected();

// Dispatches the bus signals queued since the last call (bounded).
void pumpSignals();

// The per-call reply timeout for the calls that follow (seconds; applied
// only when it changes).
void applyTimeout(double seconds);

// The desktop object whose children are the applications; empty before
// ensureConnected() succeeded.
GObjectPtr<AtspiAccessible> desktop();

}  // namespace mh::atspi
