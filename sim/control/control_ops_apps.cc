// The user and the rest of the desktop acting on applications: bringing one
// to the front, quitting it, making it slow or unresponsive.
#include "sim/apps/app_activation.h"
#include "sim/control/control_message.h"
#include "sim/control/control_values.h"
#include "sim/model/desktop.h"

namespace mh::sim {

using nlohmann::json;

namespace {

SimApp* runningApp(Desktop& d, ControlArgs& args) {
  const platform::Pid pid = args.pid();
  if (!args.ok()) return nullptr;
  const auto it = d.model.apps.apps.find(pid);
  if (it == d.model.apps.apps.end()) {
    args.fail("no application has pid " + std::to_string(pid));
    return nullptr;
  }
  if (it->second.terminated) {
    args.fail("application " + std::to_string(pid) + " has quit");
    return nullptr;
  }
  return &it->second;
}

void front(Desktop& d, ControlArgs& args, json& reply) {
  SimApp* app = runningApp(d, args);
  if (!args.ok()) return;
  makeActive(d.model.apps, app->pid);  // as a click on its window does
  reply["front"] = app->pid;
}

void quit(Desktop& d, ControlArgs& args, json& reply) {
  SimApp* app = runningApp(d, args);
  if (!args.ok()) return;
  app->terminated = true;
  // The simulated system makes no other application active in its place.
  if (d.model.apps.activePid == app->pid) d.model.apps.activePid = 0;
  reply["front"] = d.model.apps.activePid;
}

void behave(Desktop& d, ControlArgs& args, json& reply) {
  SimApp* app = runningApp(d, args);
  const auto slow = args.optionalBoolean("slow");
  const auto hidden = args.optionalBoolean("hidden");
  const auto activation = optionalNamed(args, "activation", activationNames());
  const auto delay = args.optionalNumber("activationDelaySeconds", 0, 3600);
  const auto ignoresTyping = args.optionalBoolean("ignoresTyping");
  const auto ignoresPaste = args.optionalBoolean("ignoresPaste");
  const auto copy = optionalNamed(args, "copy", copyNames());
  if (!args.ok()) return;
  const platform::Pid pid = app->pid;
  if (slow) d.model.ax.apps[pid].slow = *slow;
  if (hidden) {
    app->hidden = *hidden;
    if (*hidden && d.model.apps.activePid == pid) d.model.apps.activePid = 0;
  }
  if (activation) app->activation = *activation;
  if (delay) app->activationDelaySeconds = *delay;
  if (ignoresTyping || ignoresPaste || copy) {
    AppKeys& keys = d.model.input.appKeys[pid];
    if (ignoresTyping) keys.ignoresTyping = *ignoresTyping;
    if (ignoresPaste) keys.ignoresPaste = *ignoresPaste;
    if (copy) keys.copy = *copy;
  }
  reply["pid"] = pid;
}

}  // namespace

std::vector<ControlOp> appsControlOps() {
  return {
      {"front", {"pid"}, "the user brings an application to the front", front, nullptr},
      {"quit", {"pid"}, "an application quits", quit, nullptr},
      {"app",
       {"pid", "slow", "hidden", "activation", "activationDelaySeconds", "ignoresTyping",
        "ignoresPaste", "copy"},
       "how an application behaves: slow accessibility, activation, keys, copy",
       behave,
       nullptr},
  };
}

}  // namespace mh::sim
