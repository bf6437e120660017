#include "linux/wayland/sway_workspace.h"

#include <unistd.h>

#include <algorithm>

#include "linux/proc_info.h"
#include "linux/wayland/sway_ipc.h"
#include "linux/wayland/sway_tree.h"

namespace mh::wayland {

namespace {

std::vector<SwayView> viewsOf(const std::vector<SwayView>& all, platform::Pid pid) {
  std::vector<SwayView> result;
  for (const SwayView& view : all)
    if (view.pid == pid) result.push_back(view);
  return result;
}

// Only numbers sway handed out go into a command: a title or app_id that an
// application chose must never change what the command does.
std::string onView(int64_t conId, std::string_view command) {
  return "[con_id=" + std::to_string(conId) + "] " + std::string(command);
}

}  // namespace

SwayWorkspace::SwayWorkspace(std::shared_ptr<SwayIpc> ipc) : ipc_(std::move(ipc)) {}
SwayWorkspace::~SwayWorkspace() = default;

std::optional<std::vector<SwayView>> SwayWorkspace::views() {
  if (!ipc_) return std::nullopt;
  const auto reply = ipc_->request(SwayMessage::kGetTree);
  if (!reply) return std::nullopt;
  return parseSwayTree(*reply);
}

std::optional<SwayView> SwayWorkspace::focusedView() {
  const auto all = views();
  if (!all || all->empty() || !all->front().focused) return std::nullopt;
  return all->front();
}

std::optional<platform::RunningApplication> SwayWorkspace::runningApplication(platform::Pid pid) {
  const auto proc = linux_backend::readProcInfo(pid);
  if (!proc) return std::nullopt;
  platform::RunningApplication app;
  app.pid = pid;
  app.terminated = proc->terminated;
  std::optional<SwayView> front;
  if (const auto all = views()) {
    const auto own = viewsOf(*all, pid);
    if (!own.empty()) {
      front = own.front();
      app.hidden = std::none_of(own.begin(), own.end(),
                                [](const SwayView& v) { return v.onShownWorkspace; });
      app.active = !all->empty() && all->front().focused && all->front().pid == pid;
    }
  }
  const auto names = identifyView(front, proc->comm);
  app.bundleId = names.bundleId;
  app.localizedName = names.localizedName;
  return app;
}

bool SwayWorkspace::unhide(platform::Pid pid) {
  if (pid <= 0) return false;
  const auto all = views();
  if (!all) return false;
  const auto own = viewsOf(*all, pid);
  if (own.empty()) return false;
  // Shown back to front, so that the most recently focused ends up on top.
  std::string commands;
  for (auto it = own.rbegin(); it != own.rend(); ++it) {
    // "scratchpad show" on a view already shown from the scratchpad hides it.
    if (!it->inScratchpad) continue;
    if (!commands.empty()) commands += "; ";
    commands += onView(it->conId, "scratchpad show");
  }
  return commands.empty() || ipc_->runCommand(commands);
}

bool SwayWorkspace::activate(platform::Pid pid, uint32_t /*options*/) {
  if (pid <= 0) return false;
  const auto all = views();
  if (!all) return false;
  const auto own = viewsOf(*all, pid);
  if (own.empty()) return false;
  return ipc_->runCommand(onView(own.front().conId, "focus"));
}

std::optional<platform::Pid> SwayWorkspace::activePid() {
  const auto view = focusedView();
  return view ? view->pid : std::nullopt;
}

std::optional<std::string> SwayWorkspace::focusedAppId() {
  const auto view = focusedView();
  return view ? view->appId : std::nullopt;
}

std::optional<platform::Point> SwayWorkspace::surfaceOrigin(platform::Pid pid) {
  const auto all = views();
  if (!all) return std::nullopt;
  for (const SwayView& view : *all)
    if (view.pid == pid) return view.surfaceOrigin;
  return std::nullopt;
}

platform::Pid SwayWorkspace::ownPid() { return getpid(); }
platform::Pid SwayWorkspace::parentPid() { return getppid(); }

}  // namespace mh::wayland
