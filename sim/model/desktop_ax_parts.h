// The parts of the simulated accessibility service, each in its own file.
// Called with the desktop's mutex held.
#pragma once

#include <string_view>

#include "platform/accessibility.h"

namespace mh::sim {

class Desktop;
class SimElementRef;

// The system-wide element: "AXFocusedApplication" (desktop_ax_system.cc).
platform::AxError systemWideAttribute(Desktop& desktop, SimElementRef& ref, std::string_view name,
                                      platform::AxValue* value);

// Application elements and the trees below them (desktop_ax_tree.cc).
platform::AxError treeAttribute(Desktop& desktop, SimElementRef& ref, std::string_view name,
                                platform::AxValue* value);
platform::AxError treeParameterizedAttribute(Desktop& desktop, SimElementRef& ref,
                                             std::string_view name,
                                             const platform::AxValue& parameter,
                                             platform::AxValue* value);
platform::AxError treeSetAttribute(Desktop& desktop, SimElementRef& ref, std::string_view name,
                                   const platform::AxValue& value);

}  // namespace mh::sim
