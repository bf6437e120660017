// Scenario files describe a whole desktop in JSON. Each domain reads its own
// keys, beside its part of the model; the loader (scenario.cc) runs them in
// order into a fresh model and refuses the file on any error.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/json/checked_json.h"
#include "sim/model/desktop.h"

namespace mh::sim {

// Problems found, each with its place (a JSON pointer such as /apps/2/pid).
// A file with a mistake in each of many entries names the first ones and
// counts the rest.
struct ScenarioErrors {
  std::vector<std::string> messages;
  size_t dropped = 0;
  void add(const std::string& place, const std::string& problem) {
    if (messages.size() >= kMaxJsonProblems) {
      ++dropped;
      return;
    }
    messages.push_back((place.empty() ? std::string("/") : place) + ": " + problem);
  }
};

struct ScenarioSection {
  const char* name;
  // Keys this section reads at the top level, and inside each "apps" entry.
  std::vector<std::string> topKeys;
  std::vector<std::string> appKeys;
  void (*load)(const nlohmann::json& doc, Model& model, ScenarioErrors& errors);
};

// The accessibility errors a scenario names ("cannotComplete", ...).
const std::map<std::string, platform::AxError>& axErrorNames();  // scenario_ax.cc

// In load order: applications first, the rest attach to them by pid.
ScenarioSection appsScenarioSection();    // scenario_apps.cc
ScenarioSection axScenarioSection();      // scenario_ax.cc
ScenarioSection inputScenarioSection();   // scenario_input.cc
ScenarioSection officeScenarioSection();  // scenario_office.cc

}  // namespace mh::sim
