// The scenario section for this domain.
#include "sim/scenario_sections.h"

namespace mh::sim {

ScenarioSection axScenarioSection() {
  return {"ax", {}, {}, [](const nlohmann::json&, Model&, ScenarioErrors&) {}};
}

}  // namespace mh::sim
