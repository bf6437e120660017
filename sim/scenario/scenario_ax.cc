// The "ax" part of each application in a scenario file: the application's
// accessibility tree and behaviours (docs/sim-accessibility.md).
#include <functional>
#include <limits>
#include <map>
#include <memory>

#include "sim/model/ax_builder.h"
#include "sim/model/sim_element.h"
#include "sim/scenario/scenario_sections.h"

namespace mh::sim {

namespace {

using nlohmann::json;

class AxLoader {
 public:
  AxLoader(Model& model, ScenarioErrors& errors) : builder_(model), errors_(errors) {}

  void app(const json& ax, platform::Pid pid, const std::string& place) {
    if (!expectObject(ax, place)) return;
    const AxApp app = builder_.app(pid);
    SimAppAx& state = app.state();
    for (const auto& [key, value] : ax.items()) {
      const std::string at = place + "/" + key;
      if (key == "lazyTree") {
        state.lazyTree = boolean(value, at);
      } else if (key == "treeBuildSeconds") {
        state.treeBuildSeconds = seconds(value, at);
      } else if (key == "chromiumLike") {
        state.acceptsManualAccessibility = boolean(value, at);
      } else if (key == "slow") {
        state.slow = boolean(value, at);
      } else if (key == "hiddenUntil") {
        if (value == "AXManualAccessibility") {
          state.hiddenUntil = AxSwitch::kManualAccessibility;
        } else if (value == "AXEnhancedUserInterface") {
          state.hiddenUntil = AxSwitch::kEnhancedUserInterface;
        } else {
          errors_.add(at, "expected \"AXManualAccessibility\" or \"AXEnhancedUserInterface\"");
        }
      } else if (key == "switchDelaySeconds") {
        state.switchDelaySeconds = seconds(value, at);
      } else if (key == "attributes" || key == "parameterized") {
        slots(app.node().id(), value, at, key == "parameterized");
      } else if (key == "windows") {
        if (!value.is_array()) {
          errors_.add(at, "expected an array");
          continue;
        }
        for (size_t i = 0; i < value.size(); ++i) {
          node(app.node(), value[i], at + "/" + std::to_string(i), "AXWindow");
        }
      } else if (key == "focus" || key == "focusedWindow") {
        const bool focus = key == "focus";
        laterRefs_.push_back({at, value, [this, app, focus](ElementId id) {
                                if (focus) {
                                  app.focus(builder_.node(id));
                                } else {
                                  app.state().focusedWindow = id;
                                }
                              }});
      } else {
        errors_.add(at, "unknown key");
      }
    }
  }

  // Element references resolve once every tree has been read.
  void finish() {
    for (const auto& later : laterRefs_) {
      if (auto id = reference(later.value, later.place)) later.apply(*id);
    }
    for (const auto& slot : laterSlots_) {
      auto value = attributeValue(slot.given, slot.place);
      if (!value) continue;
      SimElement& e = builder_.node(slot.element).element();
      auto& map = slot.parameterized ? e.parameterized : e.attributes;
      map[slot.name] = *value;
    }
  }

 private:
  struct LaterRef {
    std::string place;
    json value;
    std::function<void(ElementId)> apply;
  };
  struct LaterSlot {
    std::string place;
    ElementId element;
    std::string name;
    json given;
    bool parameterized;
  };

  void node(const AxNode& parent, const json& given, const std::string& place,
            const std::string& defaultRole) {
    if (!expectObject(given, place)) return;
    const std::string role = given.contains("role") && given["role"].is_string()
                                 ? given["role"].get<std::string>()
                                 : defaultRole;
    const AxNode n = parent.child(role);
    SimElement& e = n.element();
    // A name and the text come first: children may repeat the name, and
    // setting the text resets the selection.
    for (const char* key : {"role", "name", "text"}) {
      const auto value = given.find(key);
      if (value == given.end()) continue;
      const std::string at = place + "/" + key;
      if (!value->is_string()) {
        errors_.add(at, "expected a string");
      } else if (std::string_view(key) == "name") {
        if (!names_.emplace(value->get<std::string>(), n.id()).second)
          errors_.add(at, "name used twice");
        e.name = value->get<std::string>();
      } else if (std::string_view(key) == "text") {
        n.text(value->get<std::string>());
      }
    }
    bool markersGiven = false;
    for (const auto& [key, value] : given.items()) {
      const std::string at = place + "/" + key;
      if (key == "role" || key == "name" || key == "text") {
        continue;
      } else if (key == "selection") {
        if (auto r = numbers(value, 2, at, true))
          e.selection = {int64_t((*r)[0]), int64_t((*r)[1])};
      } else if (key == "layout") {
        layout(e.layout, value, at);
      } else if (key == "frame") {
        if (auto r = numbers(value, 4, at, false))
          e.frame = platform::Rect{(*r)[0], (*r)[1], (*r)[2], (*r)[3]};
      } else if (key == "textMarkers") {
        e.textMarkers = boolean(value, at);
        markersGiven = true;
      } else if (key == "focused") {
        if (boolean(value, at)) n.focus();
      } else if (key == "writes") {
        if (value == "apply") {
          n.selectedTextWrites(AxNode::Writes::kApply);
        } else if (value == "ignore") {
          n.selectedTextWrites(AxNode::Writes::kIgnore);
        } else if (value == "refuse") {
          n.selectedTextWrites(AxNode::Writes::kRefuse);
        } else {
          errors_.add(at, "expected \"apply\", \"ignore\" or \"refuse\"");
        }
      } else if (key == "rangeWrites") {
        if (value != "apply" && value != "refuse")
          errors_.add(at, "expected \"apply\" or \"refuse\"");
        e.rejectsSelectedRangeWrites = value == "refuse";
      } else if (key == "keepsSelectionAfterInsert") {
        e.keepsSelectionAfterInsert = boolean(value, at);
      } else if (key == "attributes" || key == "parameterized") {
        slots(n.id(), value, at, key == "parameterized");
      } else if (key == "children") {
        if (!value.is_array()) {
          errors_.add(at, "expected an array");
          continue;
        }
        for (size_t i = 0; i < value.size(); ++i)
          node(n, value[i], at + "/" + std::to_string(i), "AXGroup");
      } else {
        errors_.add(at, "unknown key");
      }
    }
    // Web areas read through text markers unless told otherwise.
    if (!markersGiven && e.hasText && role == "AXWebArea") e.textMarkers = true;
  }

  void layout(SimTextLayout& l, const json& given, const std::string& place) {
    if (!expectObject(given, place)) return;
    for (const auto& [key, value] : given.items()) {
      const std::string at = place + "/" + key;
      if (key == "origin") {
        if (auto r = numbers(value, 2, at, false)) l.origin = {(*r)[0], (*r)[1]};
      } else if (key == "glyphWidth" || key == "lineHeight") {
        if (!value.is_number()) {
          errors_.add(at, "expected a number");
        } else {
          (key == "glyphWidth" ? l.glyphWidth : l.lineHeight) = value.get<double>();
        }
      } else if (key == "wrapColumns") {
        if (!value.is_number_integer() || value.get<int64_t>() < 0) {
          errors_.add(at, "expected an integer of 0 or more");
        } else {
          l.wrapColumns = value.get<int64_t>();
        }
      } else {
        errors_.add(at, "unknown key");
      }
    }
  }

  void slots(ElementId element, const json& given, const std::string& place, bool parameterized) {
    if (!expectObject(given, place)) return;
    for (const auto& [name, value] : given.items())
      laterSlots_.push_back({place + "/" + name, element, name, value, parameterized});
  }

  std::optional<SimAttribute> attributeValue(const json& given, const std::string& place) {
    if (!expectObject(given, place)) return std::nullopt;
    SimAttribute slot;
    int kinds = 0;
    bool ok = true;
    for (const auto& [key, value] : given.items()) {
      const std::string at = place + "/" + key;
      if (key == "settable") {
        slot.settable = boolean(value, at);
        continue;
      }
      ++kinds;
      auto parsed = valueOfKind(key, value, at, slot);
      ok = ok && parsed;
    }
    if (kinds != 1) {
      errors_.add(place, "expected exactly one value kind or \"error\"");
      return std::nullopt;
    }
    return ok ? std::optional<SimAttribute>(slot) : std::nullopt;
  }

  bool valueOfKind(const std::string& kind, const json& v, const std::string& at,
                   SimAttribute& slot) {
    if (kind == "error") {
      if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
          v.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
        slot.error = static_cast<platform::AxError>(v.get<int64_t>());
      } else if (v.is_string() && axErrorNames().count(v.get<std::string>())) {
        slot.error = axErrorNames().at(v.get<std::string>());
      } else {
        errors_.add(at, "expected an error name or number");
        return false;
      }
      if (slot.error == platform::kAxSuccess) {
        errors_.add(at, "an error cannot be 0");
        return false;
      }
      return true;
    }
    if (kind == "string" && v.is_string()) return set(slot, v.get<std::string>());
    if (kind == "integer" && v.is_number_integer()) return set(slot, v.get<int64_t>());
    if (kind == "real" && v.is_number()) return set(slot, v.get<double>());
    if (kind == "bool" && v.is_boolean()) return set(slot, v.get<bool>());
    if (kind == "null" && v.is_null()) return set(slot, std::monostate{});
    if (kind == "range") {
      auto r = numbers(v, 2, at, true);
      return r && set(slot, platform::Range{int64_t((*r)[0]), int64_t((*r)[1])});
    }
    if (kind == "rect") {
      auto r = numbers(v, 4, at, false);
      return r && set(slot, platform::Rect{(*r)[0], (*r)[1], (*r)[2], (*r)[3]});
    }
    if (kind == "point") {
      auto r = numbers(v, 2, at, false);
      return r && set(slot, platform::Point{(*r)[0], (*r)[1]});
    }
    if (kind == "element") {
      auto id = reference(v, at);
      return id && set(slot, handleOf(*id));
    }
    if (kind == "elements") {
      if (!v.is_array()) {
        errors_.add(at, "expected an array of names");
        return false;
      }
      std::vector<platform::AxElement> list;
      for (size_t i = 0; i < v.size(); ++i) {
        auto id = reference(v[i], at + "/" + std::to_string(i));
        if (!id) return false;
        list.push_back(handleOf(*id));
      }
      return set(slot, std::move(list));
    }
    if (kind == "marker" || kind == "markerRange") {
      const size_t count = kind == "marker" ? 2 : 3;
      if (!v.is_array() || v.size() != count || !v[0].is_string()) {
        errors_.add(at, "expected [name, index" + std::string(count == 3 ? ", index]" : "]"));
        return false;
      }
      auto id = reference(v[0], at + "/0");
      std::vector<int64_t> indexes;
      for (size_t i = 1; i < count; ++i) {
        if (!v[i].is_number_integer()) {
          errors_.add(at + "/" + std::to_string(i), "expected an integer");
          return false;
        }
        indexes.push_back(v[i].get<int64_t>());
      }
      if (!id) return false;
      auto marker = [&](int64_t i) {
        return platform::TextMarker{std::make_shared<SimTextMarker>(*id, i)};
      };
      if (count == 2) return set(slot, marker(indexes[0]));
      return set(slot, platform::TextMarkerRange{marker(indexes[0]), marker(indexes[1])});
    }
    errors_.add(at, "unknown value kind or wrong JSON type");
    return false;
  }

  static bool set(SimAttribute& slot, platform::AxValue value) {
    slot.value = std::move(value);
    return true;
  }

  platform::AxElement handleOf(ElementId id) {
    const SimElement& e = builder_.node(id).element();
    return makeElementHandle(SimElementRef::Kind::kElement, e.pid, id);
  }

  std::optional<ElementId> reference(const json& v, const std::string& at) {
    if (!v.is_string()) {
      errors_.add(at, "expected an element name");
      return std::nullopt;
    }
    auto it = names_.find(v.get<std::string>());
    if (it == names_.end()) {
      errors_.add(at, "no element is named \"" + v.get<std::string>() + "\"");
      return std::nullopt;
    }
    return it->second;
  }

  std::optional<std::vector<double>> numbers(const json& v, size_t count, const std::string& at,
                                             bool integers) {
    std::vector<double> out;
    bool ok = v.is_array() && v.size() == count;
    for (size_t i = 0; ok && i < count; ++i) {
      ok = integers ? v[i].is_number_integer() : v[i].is_number();
      if (ok) out.push_back(integers ? double(v[i].get<int64_t>()) : v[i].get<double>());
    }
    if (!ok) {
      errors_.add(at, "expected " + std::to_string(count) + (integers ? " integers" : " numbers"));
      return std::nullopt;
    }
    return out;
  }

  bool boolean(const json& v, const std::string& at) {
    if (v.is_boolean()) return v.get<bool>();
    errors_.add(at, "expected true or false");
    return false;
  }

  double seconds(const json& v, const std::string& at) {
    if (v.is_number() && v.get<double>() >= 0) return v.get<double>();
    errors_.add(at, "expected a number of seconds, 0 or more");
    return 0;
  }

  bool expectObject(const json& v, const std::string& at) {
    if (v.is_object()) return true;
    errors_.add(at, "expected an object");
    return false;
  }

  AxBuilder builder_;
  ScenarioErrors& errors_;
  std::map<std::string, ElementId> names_;
  std::vector<LaterRef> laterRefs_;
  std::vector<LaterSlot> laterSlots_;
};

void loadAx(const json& doc, Model& model, ScenarioErrors& errors) {
  if (!doc.is_object() || !doc.contains("apps") || !doc["apps"].is_array()) return;
  AxLoader loader(model, errors);
  const json& apps = doc["apps"];
  for (size_t i = 0; i < apps.size(); ++i) {
    const json& entry = apps[i];
    if (!entry.is_object() || !entry.contains("ax")) continue;
    const std::string place = "/apps/" + std::to_string(i);
    const json& pid = entry.contains("pid") ? entry["pid"] : json();
    if (!pid.is_number_integer() || pid.get<int64_t>() < 1 ||
        pid.get<int64_t>() > std::numeric_limits<platform::Pid>::max()) {
      errors.add(place + "/pid", "an application with \"ax\" needs a pid from 1");
      continue;
    }
    loader.app(entry["ax"], static_cast<platform::Pid>(pid.get<int64_t>()), place + "/ax");
  }
  loader.finish();
}

}  // namespace

ScenarioSection axScenarioSection() { return {"ax", {}, {"ax"}, loadAx}; }

const std::map<std::string, platform::AxError>& axErrorNames() {
  static const auto* names = new std::map<std::string, platform::AxError>{
      {"failure", platform::kAxErrorFailure},
      {"illegalArgument", platform::kAxErrorIllegalArgument},
      {"invalidElement", platform::kAxErrorInvalidElement},
      {"cannotComplete", platform::kAxErrorCannotComplete},
      {"attributeUnsupported", platform::kAxErrorAttributeUnsupported},
      {"noValue", platform::kAxErrorNoValue},
      {"notImplemented", platform::kAxErrorNotImplemented},
      {"apiDisabled", platform::kAxErrorApiDisabled},
  };
  return *names;
}

}  // namespace mh::sim
