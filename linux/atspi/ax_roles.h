// The role names the logic tests, for AT-SPI roles.
#pragma once

#include <atspi/atspi.h>

#include <string>

namespace mh::atspi {

// "AXUnknown" for roles the logic never looks for. GTK gives single-line
// and multi-line fields the same role; the state tells them apart.
std::string axRoleName(AtspiRole role, bool singleLine);

}  // namespace mh::atspi
