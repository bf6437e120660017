// Running applications and the window server of the simulated desktop.
#include "sim/desktop.h"

namespace mh::sim {

std::optional<std::vector<platform::WindowEntry>> Desktop::copyWindowList(uint32_t, uint32_t) {
  std::lock_guard lock(mutex);
  runDueActions();
  if (!model.apps.windowListAvailable) return std::nullopt;
  return model.apps.windows;
}

std::optional<platform::RunningApplication> Desktop::runningApplication(platform::Pid pid) {
  std::lock_guard lock(mutex);
  runDueActions();
  auto it = model.apps.apps.find(pid);
  if (it == model.apps.apps.end()) return std::nullopt;
  const SimApp& app = it->second;
  return platform::RunningApplication{app.pid,    app.bundleId,  app.localizedName,
                                      !app.terminated && model.apps.activePid == pid,
                                      app.hidden, app.terminated};
}

bool Desktop::unhide(platform::Pid pid) {
  std::lock_guard lock(mutex);
  runDueActions();
  auto it = model.apps.apps.find(pid);
  if (it == model.apps.apps.end() || it->second.terminated) return false;
  it->second.hidden = false;
  return true;
}

bool Desktop::activate(platform::Pid pid, uint32_t) {
  std::lock_guard lock(mutex);
  runDueActions();
  auto it = model.apps.apps.find(pid);
  if (it == model.apps.apps.end() || it->second.terminated) return false;
  if (it->second.activation != Activation::kOnRequest) return false;
  model.apps.activePid = pid;
  return true;
}

platform::Pid Desktop::ownPid() { return model.apps.helperPid; }
platform::Pid Desktop::parentPid() { return model.apps.hostPid; }

std::string describeApps(const Model& model) {
  std::string out = "applications:\n";
  for (const auto& [pid, app] : model.apps.apps) {
    out += "  " + std::to_string(pid) + " " + app.bundleId.value_or("(no bundle id)") + " \"" +
           app.localizedName.value_or("") + "\"" + (model.apps.activePid == pid ? " active" : "") +
           (app.hidden ? " hidden" : "") + (app.terminated ? " terminated" : "") + "\n";
  }
  out += "windows: " + std::to_string(model.apps.windows.size()) + "\n";
  return out;
}

}  // namespace mh::sim
