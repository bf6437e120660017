// The scenario section for this domain.
#include "sim/scenario_sections.h"

namespace mh::sim {

ScenarioSection appsScenarioSection() {
  return {"apps", {}, {}, [](const nlohmann::json&, Model&, ScenarioErrors&) {}};
}

}  // namespace mh::sim
