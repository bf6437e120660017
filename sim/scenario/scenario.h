// Loading a whole simulated desktop from a scenario file: a JSON document
// read by the sections of scenario_sections.h into a fresh model. A file with
// any problem is refused whole (docs/simulator.md).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/model/desktop.h"

namespace mh::sim {

struct ScenarioResult {
  std::optional<Model> model;         // absent when refused
  std::vector<std::string> problems;  // each "PLACE: PROBLEM"
};

ScenarioResult parseScenario(std::string_view jsonText);
// One line per problem, each naming the file.
std::string scenarioMessage(const std::string& file, const std::vector<std::string>& problems);
// Replaces the desktop's model with the file's. On any problem the desktop is
// left as it was and the message is returned.
std::optional<std::string> loadScenarioFile(Desktop& desktop, const std::string& path);

}  // namespace mh::sim
