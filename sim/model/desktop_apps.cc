// Running applications and the window server of the simulated desktop.
#include <algorithm>
#include <sstream>

#include "sim/apps/app_activation.h"
#include "sim/model/desktop.h"

namespace mh::sim {

namespace {

// Hidden and terminated applications have no window on screen.
bool isOnScreen(const AppsModel& apps, const platform::WindowEntry& w) {
  const auto* owner = std::get_if<int64_t>(&w.ownerPid);
  if (!w.isDictionary || !owner) return true;
  auto it = apps.apps.find(static_cast<platform::Pid>(*owner));
  if (it == apps.apps.end() || it->second.pid != *owner) return true;
  return !it->second.hidden && !it->second.terminated;
}

std::string describeNumber(const platform::WindowNumber& n) {
  struct {
    std::string operator()(std::monostate) const { return "missing"; }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const {
      std::ostringstream out;
      out << "real " << v;
      return out.str();
    }
    std::string operator()(const std::string& v) const { return "text \"" + v + "\""; }
  } visitor;
  return std::visit(visitor, n);
}

std::string describeWindow(const platform::WindowEntry& w) {
  if (!w.isDictionary) return "not a dictionary";
  std::ostringstream out;
  out << "layer " << describeNumber(w.layer) << ", owner " << describeNumber(w.ownerPid)
      << ", bounds ";
  if (w.bounds) {
    out << w.bounds->x << "," << w.bounds->y << " " << w.bounds->width << "x" << w.bounds->height;
  } else {
    out << "missing";
  }
  return out.str();
}

}  // namespace

std::optional<std::vector<platform::WindowEntry>> Desktop::copyWindowList(uint32_t options,
                                                                          uint32_t) {
  std::lock_guard lock(mutex);
  runDueActions();
  if (!model.apps.windowListAvailable) return std::nullopt;
  std::vector<platform::WindowEntry> list;
  for (const auto& w : model.apps.windows) {
    if ((options & platform::kWindowListOnScreenOnly) && !isOnScreen(model.apps, w)) continue;
    list.push_back(w);
  }
  return list;
}

std::optional<platform::RunningApplication> Desktop::runningApplication(platform::Pid pid) {
  std::lock_guard lock(mutex);
  runDueActions();
  auto it = model.apps.apps.find(pid);
  if (it == model.apps.apps.end()) return std::nullopt;
  const SimApp& app = it->second;
  return platform::RunningApplication{
      app.pid,    app.bundleId,  app.localizedName, !app.terminated && model.apps.activePid == pid,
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
  return requestActivation(*this, pid, ActivationPath::kWorkspace);
}

platform::Pid Desktop::ownPid() {
  std::lock_guard lock(mutex);
  return model.apps.helperPid;
}

platform::Pid Desktop::parentPid() {
  std::lock_guard lock(mutex);
  return model.apps.hostPid;
}

std::string describeApps(const Model& model) {
  const AppsModel& apps = model.apps;
  std::string out = "helper pid " + std::to_string(apps.helperPid) + ", host pid " +
                    std::to_string(apps.hostPid) + "\napplications:\n";
  for (const auto& [pid, app] : apps.apps) {
    out += "  " + std::to_string(pid) + " " + app.bundleId.value_or("(no bundle id)") + " \"" +
           app.localizedName.value_or("") + "\"" + (apps.activePid == pid ? " active" : "") +
           (app.hidden ? " hidden" : "") + (app.terminated ? " terminated" : "") + "\n";
  }
  if (!apps.windowListAvailable) return out + "windows: no window list\n";
  out += "windows, front to back:\n";
  for (const auto& w : apps.windows) out += "  " + describeWindow(w) + "\n";
  return out;
}

}  // namespace mh::sim
