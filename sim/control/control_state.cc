// Reading the whole desktop back, and the clock.
#include <variant>

#include "sim/control/control_message.h"
#include "sim/control/control_values.h"
#include "sim/model/desktop.h"

namespace mh::sim {

using nlohmann::json;

namespace {

json optionalText(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

json windowNumber(const platform::WindowNumber& number) {
  if (const auto* i = std::get_if<int64_t>(&number)) return *i;
  if (const auto* d = std::get_if<double>(&number)) return *d;
  if (const auto* s = std::get_if<std::string>(&number)) return *s;
  return nullptr;
}

json appsJson(const Model& model) {
  json apps = json::array();
  for (const auto& [pid, app] : model.apps.apps) {
    json entry = {{"pid", pid},
                  {"bundleId", optionalText(app.bundleId)},
                  {"name", optionalText(app.localizedName)},
                  {"active", !app.terminated && model.apps.activePid == pid},
                  {"hidden", app.hidden},
                  {"terminated", app.terminated},
                  {"activation", nameOf(activationNames(), app.activation)},
                  {"focused", nullptr},
                  {"slow", false}};
    if (const auto ax = model.ax.apps.find(pid); ax != model.ax.apps.end()) {
      if (ax->second.focused != kNoElement) entry["focused"] = ax->second.focused;
      entry["slow"] = ax->second.slow;
    }
    apps.push_back(std::move(entry));
  }
  return apps;
}

json windowsJson(const Model& model) {
  json windows = json::array();
  for (const auto& w : model.apps.windows) {
    if (!w.isDictionary) {
      windows.push_back(nullptr);
      continue;
    }
    windows.push_back({{"pid", windowNumber(w.ownerPid)},
                       {"layer", windowNumber(w.layer)},
                       {"bounds", w.bounds ? rectJson(*w.bounds) : json(nullptr)}});
  }
  return windows;
}

json textsJson(const Model& model) {
  json texts = json::array();
  for (const auto& [id, e] : model.ax.elements) {
    if (!e.hasText) continue;
    const auto app = model.ax.apps.find(e.pid);
    texts.push_back({{"element", id},
                     {"name", e.name.empty() ? json(nullptr) : json(e.name)},
                     {"pid", e.pid},
                     {"role", e.role},
                     {"text", replyText(e.text)},
                     {"selection", {e.selection.location, e.selection.length}},
                     {"focused", app != model.ax.apps.end() && app->second.focused == id}});
  }
  return texts;
}

json eventsJson(const Model& model) {
  json events = json::array();
  for (const auto& posted : model.input.posted) {
    const auto& e = posted.event;
    events.push_back({{"at", posted.at},
                      {"type", eventTypeName(e.type)},
                      {"keyCode", e.keyCode},
                      {"modifiers", modifierNames(e.flags)},
                      {"text", replyText(e.unicode)},
                      {"userData", e.sourceUserData},
                      {"deliveredTo", posted.deliveredTo}});
  }
  return events;
}

json pasteboardJson(const Model& model) {
  json items = json::array();
  for (const auto& item : model.pasteboard.items) items.push_back(pasteboardItemJson(item));
  json writer = nullptr;
  if (model.pasteboard.writer) writer = *model.pasteboard.writer;
  return {{"changeCount", model.pasteboard.changeCount}, {"items", items}, {"writer", writer}};
}

json userJson(const Model& model) {
  std::vector<std::string> buttons;
  for (int b : model.input.heldButtons) buttons.push_back(nameOf(buttonNames(), b));
  return {{"modifiers", modifierNames(model.input.heldModifiers)},
          {"buttons", buttons},
          {"mouse", {model.input.mouseLocation.x, model.input.mouseLocation.y}}};
}

void state(Desktop& d, ControlArgs&, json& reply) {
  const Model& m = d.model;
  reply["time"] = {{"uptime", d.clock().uptime()}, {"virtual", d.virtualTime()}};
  reply["front"] = m.apps.activePid;
  reply["apps"] = appsJson(m);
  reply["windows"] = windowsJson(m);
  reply["texts"] = textsJson(m);
  reply["office"] = officeStateJson(m);
  reply["pasteboard"] = pasteboardJson(m);
  reply["user"] = userJson(m);
  // Events posted while no tap listens never reach the helper's tracker.
  reply["tapLive"] = d.taps().listeningCount() > 0;
  reply["events"] = eventsJson(m);
  reply["scripts"] = m.office.scriptsRun;
}

void advance(Desktop& d, ControlArgs& args, json& reply) {
  const double seconds = args.number("seconds", 0, 3600);
  if (args.ok() && !d.virtualTime()) args.fail("the desktop runs in real time");
  if (!args.ok()) return;
  reply["seconds"] = seconds;
}

void advanceClock(Desktop& d, json& reply) {
  // The clock runs what fell due, under the mutex, on this thread.
  d.clock().sleepMicros(static_cast<int64_t>(reply["seconds"].get<double>() * 1e6));
  reply["uptime"] = d.clock().uptime();
}

}  // namespace

std::vector<ControlOp> stateControlOps() {
  return {
      {"state", {}, "the whole desktop as JSON", state, nullptr},
      {"describe",
       {},
       "the desktop as the simulator prints it",
       [](Desktop& d, ControlArgs&, json& reply) { reply["text"] = d.describe(); },
       nullptr},
      {"ops",
       {},
       "every operation with its keys",
       [](Desktop&, ControlArgs&, json& reply) {
         json ops = json::array();
         for (const auto& op : controlOps())
           ops.push_back({{"op", op.name}, {"keys", op.keys}, {"summary", op.summary}});
         reply["ops"] = ops;
       },
       nullptr},
      {"advance", {"seconds"}, "move virtual time on (virtual time only)", advance, advanceClock},
  };
}

}  // namespace mh::sim
