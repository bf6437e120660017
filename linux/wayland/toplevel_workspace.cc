#include "linux/wayland/toplevel_workspace.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "linux/proc_info.h"
#include "linux/wayland/sway_tree.h"
#include "linux/wayland/toplevel_desktop.h"

namespace mh::wayland {

namespace {

std::vector<ToplevelView> viewsOf(const std::vector<ToplevelView>& all, platform::Pid pid) {
  std::vector<ToplevelView> own;
  for (const ToplevelView& view : all)
    if (view.pid == pid) own.push_back(view);
  return own;
}

}  // namespace

std::optional<platform::RunningApplication> ToplevelWorkspace::runningApplication(
    platform::Pid pid) {
  const auto proc = linux_backend::readProcInfo(pid);
  if (!proc) return std::nullopt;
  platform::RunningApplication app;
  app.pid = pid;
  app.terminated = proc->terminated;
  std::optional<std::string> appId;
  if (const auto all = desktop_ ? desktop_->views() : std::nullopt) {
    const auto own = viewsOf(*all, pid);
    if (!own.empty()) {
      appId = own.front().toplevel.appId;
      app.hidden = std::all_of(own.begin(), own.end(),
                               [](const ToplevelView& v) { return v.toplevel.minimized; });
      app.active = own.front().toplevel.activated;
    }
  }
  const auto names = identifyAppId(appId, proc->comm);
  app.bundleId = names.bundleId;
  app.localizedName = names.localizedName;
  return app;
}

bool ToplevelWorkspace::unhide(platform::Pid pid) {
  if (pid <= 0 || !desktop_) return false;
  const auto all = desktop_->views();
  if (!all) return false;
  const auto own = viewsOf(*all, pid);
  if (own.empty()) return false;
  bool done = true;
  for (const ToplevelView& view : own)
    if (view.toplevel.minimized) done = desktop_->unminimize(view.toplevel.id) && done;
  return done;
}

bool ToplevelWorkspace::activate(platform::Pid pid, uint32_t /*options*/) {
  if (pid <= 0 || !desktop_) return false;
  const auto all = desktop_->views();
  if (!all) return false;
  const auto own = viewsOf(*all, pid);
  return !own.empty() && desktop_->activate(own.front().toplevel.id);
}

std::optional<platform::Pid> ToplevelWorkspace::activePid() {
  const auto all = desktop_ ? desktop_->views() : std::nullopt;
  if (!all || all->empty() || !all->front().toplevel.activated) return std::nullopt;
  return all->front().pid;
}

std::optional<std::string> ToplevelWorkspace::focusedAppId() {
  const auto all = desktop_ ? desktop_->views() : std::nullopt;
  if (!all || all->empty() || !all->front().toplevel.activated) return std::nullopt;
  return all->front().toplevel.appId;
}

platform::Pid ToplevelWorkspace::ownPid() { return getpid(); }
platform::Pid ToplevelWorkspace::parentPid() { return getppid(); }

}  // namespace mh::wayland
