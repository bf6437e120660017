// The scenario section of the user, the event system, how applications take
// keys, and the pasteboard (docs/sim-input.md).
#include <set>

#include "sim/scenario/scenario_sections.h"
#include "text/base64.h"

namespace mh::sim {

namespace {

using nlohmann::json;

class InputLoader {
 public:
  InputLoader(Model& model, ScenarioErrors& errors) : model_(model), errors_(errors) {}

  void load(const json& doc) {
    if (auto it = doc.find("user"); it != doc.end()) user(*it);
    if (auto it = doc.find("events"); it != doc.end()) events(*it);
    if (auto it = doc.find("pasteboard"); it != doc.end()) pasteboard(*it);
    if (auto it = doc.find("apps"); it != doc.end() && it->is_array()) {
      for (size_t i = 0; i < it->size(); ++i) {
        const json& entry = (*it)[i];
        if (!entry.is_object() || !entry.contains("keys")) continue;
        const auto pid = entry.find("pid");
        // A missing or bad pid is the apps section's to report.
        if (pid == entry.end() || !pid->is_number_integer()) continue;
        const auto value = pid->get<int64_t>();
        if (value != static_cast<platform::Pid>(value)) continue;
        appKeys(entry["keys"], "/apps/" + std::to_string(i) + "/keys",
                static_cast<platform::Pid>(value));
      }
    }
  }

 private:
  void user(const json& given) {
    if (!object(given, "/user", {"holding", "buttons", "pointer"})) return;
    if (auto it = given.find("holding"); it != given.end()) {
      if (auto flags = modifiers(*it, "/user/holding")) model_.input.heldModifiers = *flags;
    }
    if (auto it = given.find("buttons"); it != given.end()) buttons(*it, "/user/buttons");
    if (auto it = given.find("pointer"); it != given.end()) {
      if (object(*it, "/user/pointer", {"x", "y"})) {
        model_.input.mouseLocation = {number(it->value("x", json(0.0)), "/user/pointer/x"),
                                      number(it->value("y", json(0.0)), "/user/pointer/y")};
      }
    }
  }

  std::optional<uint64_t> modifiers(const json& list, const std::string& at) {
    if (!list.is_array()) {
      errors_.add(at, "expected a list of \"command\", \"control\", \"option\", \"shift\"");
      return std::nullopt;
    }
    uint64_t flags = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const json& name = list[i];
      if (name == "command") {
        flags |= platform::kFlagCommand;
      } else if (name == "control") {
        flags |= platform::kFlagControl;
      } else if (name == "option") {
        flags |= platform::kFlagOption;
      } else if (name == "shift") {
        flags |= platform::kFlagShift;
      } else {
        errors_.add(at + "/" + std::to_string(i),
                    "expected \"command\", \"control\", \"option\" or \"shift\"");
      }
    }
    return flags;
  }

  void buttons(const json& list, const std::string& at) {
    if (!list.is_array()) {
      errors_.add(at, "expected a list of \"left\", \"right\"");
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == "left") {
        model_.input.heldButtons.insert(0);
      } else if (list[i] == "right") {
        model_.input.heldButtons.insert(1);
      } else {
        errors_.add(at + "/" + std::to_string(i), "expected \"left\" or \"right\"");
      }
    }
  }

  void events(const json& given) {
    if (!object(given, "/events",
                {"sourceCreationFails", "eventCreationFails", "tapCreationFails"}))
      return;
    for (const auto& [key, value] : given.items()) {
      const bool on = boolean(value, "/events/" + key);
      if (key == "sourceCreationFails") model_.input.sourceCreationFails = on;
      if (key == "eventCreationFails") model_.input.eventCreationFails = on;
      if (key == "tapCreationFails") model_.input.tapCreationFails = on;
    }
  }

  void appKeys(const json& given, const std::string& at, platform::Pid pid) {
    if (!object(given, at, {"copy", "ignoresPaste", "ignoresTyping"})) return;
    AppKeys keys;
    for (const auto& [key, value] : given.items()) {
      if (key == "copy") {
        if (value == "selection") {
          keys.copy = CopyBehaviour::kSelection;
        } else if (value == "ignores") {
          keys.copy = CopyBehaviour::kIgnores;
        } else if (value == "image-only") {
          keys.copy = CopyBehaviour::kImageOnly;
        } else if (value == "line-when-nothing-selected") {
          keys.copy = CopyBehaviour::kLineWhenNothingSelected;
        } else {
          errors_.add(at + "/copy",
                      "expected \"selection\", \"ignores\", \"image-only\" or "
                      "\"line-when-nothing-selected\"");
        }
      } else if (key == "ignoresPaste") {
        keys.ignoresPaste = boolean(value, at + "/" + key);
      } else {
        keys.ignoresTyping = boolean(value, at + "/" + key);
      }
    }
    model_.input.appKeys[pid] = keys;
  }

  void pasteboard(const json& given) {
    if (!object(given, "/pasteboard",
                {"changeCount", "items", "unreadableTypes", "itemsUnavailable",
                 "writtenAfterNextTextRead"}))
      return;
    PasteboardModel& pb = model_.pasteboard;
    for (const auto& [key, value] : given.items()) {
      const std::string at = "/pasteboard/" + key;
      if (key == "changeCount") {
        if (value.is_number_integer() && value.get<int64_t>() >= 0) {
          pb.changeCount = value.get<int64_t>();
        } else {
          errors_.add(at, "expected a whole number, 0 or more");
        }
      } else if (key == "items") {
        pb.items = items(value, at);
      } else if (key == "writtenAfterNextTextRead") {
        pb.writtenAfterNextTextRead = items(value, at);
      } else if (key == "itemsUnavailable") {
        pb.itemsUnavailable = boolean(value, at);
      } else if (!value.is_array()) {
        errors_.add(at, "expected a list of type names");
      } else {
        for (size_t i = 0; i < value.size(); ++i) {
          if (value[i].is_string()) {
            pb.unreadableTypes.insert(value[i].get<std::string>());
          } else {
            errors_.add(at + "/" + std::to_string(i), "expected a type name");
          }
        }
      }
    }
  }

  // A list of items, each a list of {"type", and "text" or "base64"}.
  std::vector<platform::PasteboardItem> items(const json& list, const std::string& at) {
    std::vector<platform::PasteboardItem> out;
    if (!list.is_array()) {
      errors_.add(at, "expected a list of items, each a list of typed values");
      return out;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string itemAt = at + "/" + std::to_string(i);
      auto& item = out.emplace_back();
      if (!list[i].is_array()) {
        errors_.add(itemAt, "expected a list of {\"type\", \"text\" or \"base64\"}");
        continue;
      }
      std::set<std::string> seen;
      for (size_t j = 0; j < list[i].size(); ++j) {
        const std::string valueAt = itemAt + "/" + std::to_string(j);
        if (auto pair = typedValue(list[i][j], valueAt)) {
          if (!seen.insert(pair->first).second)
            errors_.add(valueAt + "/type", "the item already has this type");
          item.push_back(std::move(*pair));
        }
      }
    }
    return out;
  }

  std::optional<std::pair<std::string, std::string>> typedValue(const json& v,
                                                                const std::string& at) {
    if (!object(v, at, {"type", "text", "base64"})) return std::nullopt;
    const auto type = v.find("type");
    if (type == v.end() || !type->is_string() || type->get<std::string>().empty()) {
      errors_.add(at, "needs a \"type\" name");
      return std::nullopt;
    }
    const auto text = v.find("text");
    const auto b64 = v.find("base64");
    if ((text == v.end()) == (b64 == v.end())) {
      errors_.add(at, "needs exactly one of \"text\" and \"base64\"");
      return std::nullopt;
    }
    std::string data;
    if (text != v.end()) {
      if (!text->is_string()) {
        errors_.add(at + "/text", "expected a string");
        return std::nullopt;
      }
      data = text->get<std::string>();
    } else if (!b64->is_string() || !text::b64decodeBytes(b64->get<std::string>(), &data)) {
      errors_.add(at + "/base64", "expected padded Base64");
      return std::nullopt;
    }
    return std::make_pair(type->get<std::string>(), std::move(data));
  }

  bool object(const json& v, const std::string& at, std::initializer_list<const char*> keys) {
    if (!v.is_object()) {
      errors_.add(at, "expected an object");
      return false;
    }
    for (const auto& [key, value] : v.items()) {
      bool known = false;
      for (const char* k : keys) known = known || key == k;
      if (!known) errors_.add(at + "/" + key, "unknown key");
    }
    return true;
  }

  bool boolean(const json& v, const std::string& at) {
    if (v.is_boolean()) return v.get<bool>();
    errors_.add(at, "expected true or false");
    return false;
  }

  double number(const json& v, const std::string& at) {
    if (v.is_number()) return v.get<double>();
    errors_.add(at, "expected a number");
    return 0;
  }

  Model& model_;
  ScenarioErrors& errors_;
};

}  // namespace

ScenarioSection inputScenarioSection() {
  return {"input",
          {"user", "events", "pasteboard"},
          {"keys"},
          [](const json& doc, Model& model, ScenarioErrors& errors) {
            InputLoader(model, errors).load(doc);
          }};
}

}  // namespace mh::sim
