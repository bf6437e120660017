#include "sim/scenario/scenario.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "sim/json/checked_json.h"
#include "sim/scenario/scenario_sections.h"

namespace mh::sim {

namespace {

using nlohmann::json;

std::vector<ScenarioSection> sections() {
  return {appsScenarioSection(), axScenarioSection(), inputScenarioSection(),
          officeScenarioSection()};
}

void refuseUnknownKeys(const json& doc, const std::vector<ScenarioSection>& all,
                       ScenarioErrors& errors) {
  std::set<std::string> topKeys, appKeys;
  for (const auto& section : all) {
    topKeys.insert(section.topKeys.begin(), section.topKeys.end());
    appKeys.insert(section.appKeys.begin(), section.appKeys.end());
  }
  for (const auto& [key, value] : doc.items())
    if (!topKeys.contains(key)) errors.add("/" + jsonPointerToken(key), "unknown key");
  const auto apps = doc.find("apps");
  if (apps == doc.end() || !apps->is_array()) return;
  for (size_t i = 0; i < apps->size(); ++i) {
    const json& entry = (*apps)[i];
    if (!entry.is_object()) continue;
    for (const auto& [key, value] : entry.items())
      if (!appKeys.contains(key))
        errors.add("/apps/" + std::to_string(i) + "/" + jsonPointerToken(key), "unknown key");
  }
}

}  // namespace

ScenarioResult parseScenario(std::string_view jsonText) {
  ScenarioErrors errors;
  ScenarioResult result;
  CheckedJson checked = parseCheckedJson(jsonText, /*allowComments=*/true);
  if (!checked.syntaxError.empty()) {
    result.problems = {"not valid JSON: " + checked.syntaxError};
    return result;
  }
  if (!checked.value) {
    result.problems = std::move(checked.problems);
    return result;
  }
  const json& doc = *checked.value;
  if (!doc.is_object()) {
    errors.add("", "a scenario is a JSON object");
    result.problems = std::move(errors.messages);
    return result;
  }
  const auto all = sections();
  refuseUnknownKeys(doc, all, errors);
  Model model;
  for (const auto& section : all) {
    try {
      section.load(doc, model, errors);
    } catch (const std::exception& e) {
      errors.add("",
                 std::string("the ") + section.name + " section could not read it: " + e.what());
    }
  }
  if (errors.messages.empty()) {
    result.model = std::move(model);
  } else {
    result.problems = std::move(errors.messages);
    if (errors.dropped > 0)
      result.problems.push_back(std::to_string(errors.dropped) + " more problems");
  }
  return result;
}

std::string scenarioMessage(const std::string& file, const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& problem : problems) out += file + ": " + problem + "\n";
  return out;
}

std::optional<std::string> loadScenarioFile(Desktop& desktop, const std::string& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored))
    return scenarioMessage(path, {"cannot be read: it is a directory"});
  std::ifstream in(path, std::ios::binary);
  if (!in) return scenarioMessage(path, {std::string("cannot be read: ") + std::strerror(errno)});
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return scenarioMessage(path, {"cannot be read"});
  ScenarioResult result = parseScenario(text.str());
  if (!result.model) return scenarioMessage(path, result.problems);
  std::lock_guard lock(desktop.mutex);
  desktop.model = std::move(*result.model);
  return std::nullopt;
}

}  // namespace mh::sim
