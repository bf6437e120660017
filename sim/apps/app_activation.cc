#include "sim/apps/app_activation.h"

#include <algorithm>

#include "sim/model/desktop.h"

namespace mh::sim {

namespace {

bool isLayerZeroOf(const platform::WindowEntry& w, std::optional<platform::Pid> owner) {
  const auto* layer = std::get_if<int64_t>(&w.layer);
  if (!w.isDictionary || !layer || *layer != 0) return false;
  if (!owner) return true;
  const auto* ownerValue = std::get_if<int64_t>(&w.ownerPid);
  return ownerValue && *ownerValue == *owner;
}

bool isRunning(const AppsModel& apps, platform::Pid pid) {
  auto it = apps.apps.find(pid);
  return it != apps.apps.end() && !it->second.terminated;
}

}  // namespace

bool honoursActivation(Activation behaviour, ActivationPath path) {
  switch (behaviour) {
    case Activation::kOnRequest:
      return true;
    case Activation::kBundleScriptOnly:
      return path == ActivationPath::kBundleScript;
    case Activation::kSystemEventsOnly:
      return path == ActivationPath::kSystemEventsScript;
    case Activation::kNever:
      return false;
  }
  return false;
}

bool requestActivation(Desktop& desktop, platform::Pid pid, ActivationPath path) {
  AppsModel& apps = desktop.model.apps;
  if (!isRunning(apps, pid)) return false;
  const SimApp& app = apps.apps.at(pid);
  if (!honoursActivation(app.activation, path)) return false;
  if (app.activationDelaySeconds <= 0) {
    makeActive(apps, pid);
  } else {
    desktop.scheduleAfter(app.activationDelaySeconds, [pid](Desktop& d) {
      if (isRunning(d.model.apps, pid)) makeActive(d.model.apps, pid);
    });
  }
  return true;
}

void makeActive(AppsModel& apps, platform::Pid pid) {
  apps.activePid = pid;
  if (auto it = apps.apps.find(pid); it != apps.apps.end()) it->second.hidden = false;
  auto& windows = apps.windows;
  const auto firstNormal = std::find_if(
      windows.begin(), windows.end(), [](const auto& w) { return isLayerZeroOf(w, std::nullopt); });
  // Every window of the app is at or after the first layer-0 window, so a
  // stable partition of that tail raises them without disturbing the rest.
  std::stable_partition(firstNormal, windows.end(),
                        [pid](const auto& w) { return isLayerZeroOf(w, pid); });
}

}  // namespace mh::sim
