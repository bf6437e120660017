// Application elements and accessibility trees of the simulated desktop.
#include "sim/desktop.h"
#include "sim/desktop_ax_parts.h"
#include "sim/sim_element.h"

namespace mh::sim {

platform::AxError treeAttribute(Desktop&, SimElementRef&, std::string_view, platform::AxValue*) {
  return platform::kAxErrorNoValue;
}

platform::AxError treeParameterizedAttribute(Desktop&, SimElementRef&, std::string_view,
                                             const platform::AxValue&, platform::AxValue*) {
  return platform::kAxErrorAttributeUnsupported;
}

platform::AxError treeSetAttribute(Desktop&, SimElementRef&, std::string_view,
                                   const platform::AxValue&) {
  return platform::kAxErrorAttributeUnsupported;
}

std::string describeAccessibility(const Model& model) {
  return std::string("accessibility: ") + (model.ax.trusted ? "trusted" : "not trusted") + ", " +
         std::to_string(model.ax.elements.size()) + " element(s)\n";
}

}  // namespace mh::sim
