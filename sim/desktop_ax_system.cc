// The system-wide element of the simulated desktop.
#include "sim/desktop.h"
#include "sim/desktop_ax_parts.h"
#include "sim/sim_element.h"

namespace mh::sim {

platform::AxError systemWideAttribute(Desktop&, SimElementRef&, std::string_view,
                                      platform::AxValue*) {
  return platform::kAxErrorNoValue;
}

}  // namespace mh::sim
