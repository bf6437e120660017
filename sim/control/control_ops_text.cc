// The user's text: focus, the text of a field, the selection in it.
#include "sim/control/control_message.h"
#include "sim/model/ax_builder.h"
#include "sim/model/desktop.h"
#include "text/unicode.h"

namespace mh::sim {

using nlohmann::json;

namespace {

// "element": an element's number, or the name the scenario gave it.
std::optional<ElementId> elementOf(Desktop& d, ControlArgs& args) {
  const nlohmann::json* ref = args.find("element");
  if (!ref || !ref->is_string()) return args.optionalInteger("element", 1, INT64_MAX);
  const std::string name = ref->get<std::string>();
  for (const auto& [id, e] : d.model.ax.elements)
    if (!name.empty() && e.name == name) return id;
  args.fail("no element is named \"" + name + "\"");
  return std::nullopt;
}

// The element given as "element", else the focused element of "pid", else
// the focused element of the application in front.
SimElement* targetElement(Desktop& d, ControlArgs& args) {
  const auto id = elementOf(d, args);
  const auto pid = args.optionalPid();
  if (!args.ok()) return nullptr;
  if (id && pid) {
    args.fail("give \"element\" or \"pid\", not both");
    return nullptr;
  }
  ElementId element = id.value_or(kNoElement);
  if (!id) {
    const platform::Pid owner = pid.value_or(d.model.apps.activePid);
    if (owner == 0) {
      args.fail("no application is in front; name an \"element\" or a \"pid\"");
      return nullptr;
    }
    const auto app = d.model.ax.apps.find(owner);
    if (app == d.model.ax.apps.end() || app->second.focused == kNoElement) {
      args.fail("application " + std::to_string(owner) + " has no focused element");
      return nullptr;
    }
    element = app->second.focused;
  }
  const auto it = d.model.ax.elements.find(element);
  if (it == d.model.ax.elements.end()) {
    args.fail("no element " + std::to_string(element));
    return nullptr;
  }
  if (!it->second.hasText) {
    args.fail("element " + std::to_string(element) + " (" + it->second.role + ") holds no text");
    return nullptr;
  }
  return &it->second;
}

// [location, length] within a text of `size` units.
std::optional<platform::Range> rangeWithin(ControlArgs& args, const char* key, int64_t size) {
  const json* value = args.find(key);
  if (!value) return std::nullopt;
  // Values beyond int64 read as negative and are refused below.
  const bool pair = value->is_array() && value->size() == 2 && (*value)[0].is_number_integer() &&
                    (*value)[1].is_number_integer();
  const int64_t location = pair ? (*value)[0].get<int64_t>() : -1;
  const int64_t length = pair ? (*value)[1].get<int64_t>() : -1;
  if (location < 0 || length < 0 || location > size || length > size - location) {
    args.fail(std::string("\"") + key + "\": expected [location, length] within the " +
              std::to_string(size) + " UTF-16 units of the text");
    return std::nullopt;
  }
  return platform::Range{location, length};
}

void reportElement(const SimElement& e, json& reply) {
  reply["element"] = e.id;
  reply["text"] = replyText(e.text);
  reply["selection"] = {e.selection.location, e.selection.length};
}

void setText(Desktop& d, ControlArgs& args, json& reply) {
  SimElement* e = targetElement(d, args);
  const std::string utf8 = args.text("text");
  if (!args.ok()) return;
  const std::u16string units = text::toUtf16(utf8);
  const auto selection = rangeWithin(args, "selection", static_cast<int64_t>(units.size()));
  if (!args.ok()) return;
  e->text = units;
  // As a user leaves it after typing: the caret at the end.
  e->selection = selection.value_or(platform::Range{static_cast<int64_t>(units.size()), 0});
  reportElement(*e, reply);
}

void select(Desktop& d, ControlArgs& args, json& reply) {
  SimElement* e = targetElement(d, args);
  if (!args.ok()) return;
  const auto range = rangeWithin(args, "selection", static_cast<int64_t>(e->text.size()));
  if (!args.ok()) return;
  if (!range) {
    args.fail("\"selection\" is missing");
    return;
  }
  e->selection = *range;
  reportElement(*e, reply);
}

void focus(Desktop& d, ControlArgs& args, json& reply) {
  if (!args.has("element")) args.fail("\"element\" is missing");
  const ElementId id = elementOf(d, args).value_or(kNoElement);
  if (!args.ok()) return;
  const auto it = d.model.ax.elements.find(id);
  if (it == d.model.ax.elements.end()) {
    args.fail("no element " + std::to_string(id));
    return;
  }
  AxBuilder(d.model).app(it->second.pid).focus(AxBuilder(d.model).node(id));
  reply["pid"] = it->second.pid;
  reply["element"] = id;
}

}  // namespace

std::vector<ControlOp> textControlOps() {
  return {
      {"setText",
       {"element", "pid", "text", "selection"},
       "replace a field's whole text; caret at the end unless a selection is given",
       setText,
       nullptr},
      {"select",
       {"element", "pid", "selection"},
       "select [location, length] in a field",
       select,
       nullptr},
      {"focus", {"element"}, "make an element its application's focused element", focus, nullptr},
  };
}

}  // namespace mh::sim
