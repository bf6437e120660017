#include "sim/scenario/scenario.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "sim/scenario/scenario_sections.h"

namespace mh::sim {

namespace {

using nlohmann::json;

std::string pointerToken(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// The JSON library keeps the last of repeated keys; a scenario author almost
// certainly meant something else, so each repeat is a problem of its own.
class DuplicateKeyFinder {
 public:
  explicit DuplicateKeyFinder(ScenarioErrors& errors) : errors_(errors) {}

  bool operator()(int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        countElement();
        frames_.push_back({event == json::parse_event_t::array_start, -1, {}, {}});
        break;
      case json::parse_event_t::key:
        if (parsed.is_string()) {
          Frame& frame = frames_.back();
          frame.key = parsed.get<std::string>();
          if (!frame.keys.insert(frame.key).second)
            errors_.add(place() + "/" + pointerToken(frame.key), "the key appears more than once");
        }
        break;
      case json::parse_event_t::value:
        countElement();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool isArray;
    int64_t index;
    std::string key;
    std::set<std::string> keys;
  };

  void countElement() {
    if (!frames_.empty() && frames_.back().isArray) ++frames_.back().index;
  }

  // The pointer of the innermost open object or array.
  std::string place() const {
    std::string out;
    for (size_t i = 0; i + 1 < frames_.size(); ++i)
      out += "/" +
             (frames_[i].isArray ? std::to_string(frames_[i].index) : pointerToken(frames_[i].key));
    return out;
  }

  ScenarioErrors& errors_;
  std::vector<Frame> frames_;
};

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
    if (!topKeys.contains(key)) errors.add("/" + pointerToken(key), "unknown key");
  const auto apps = doc.find("apps");
  if (apps == doc.end() || !apps->is_array()) return;
  for (size_t i = 0; i < apps->size(); ++i) {
    const json& entry = (*apps)[i];
    if (!entry.is_object()) continue;
    for (const auto& [key, value] : entry.items())
      if (!appKeys.contains(key))
        errors.add("/apps/" + std::to_string(i) + "/" + pointerToken(key), "unknown key");
  }
}

// Without the library's "[json.exception.parse_error.101] " prefix.
std::string parseProblem(const json::exception& e) {
  std::string what = e.what();
  const size_t bracket = what.find("] ");
  return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

ScenarioResult parseScenario(std::string_view jsonText) {
  ScenarioErrors errors;
  ScenarioResult result;
  json doc;
  try {
    doc = json::parse(jsonText, DuplicateKeyFinder(errors), /*allow_exceptions=*/true,
                      /*ignore_comments=*/true);
  } catch (const json::exception& e) {  // also a number too large for a double
    result.problems = {"not valid JSON: " + parseProblem(e)};
    return result;
  }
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
