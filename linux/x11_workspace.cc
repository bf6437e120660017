#include "linux/x11_workspace.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include "linux/app_identity.h"
#include "linux/client_windows.h"
#include "linux/proc_info.h"
#include "linux/x_connection.h"
#include "linux/x_properties.h"

namespace mh::linux_backend {

namespace {

// The pid's windows, bottom to top.
std::vector<ClientWindow> windowsOf(Display* d, const Atoms& atoms, platform::Pid pid) {
  std::vector<ClientWindow> result;
  for (Window w : stackingOrder(d, atoms)) {
    auto window = readClientWindow(d, atoms, w);
    if (window && window->pid == pid) result.push_back(*window);
  }
  return result;
}

WindowIdentity readIdentity(Display* d, const Atoms& atoms, Window w) {
  WindowIdentity identity;
  identity.gtkApplicationId = readText(d, w, atoms.gtkApplicationId, atoms.utf8String);
  identity.desktopFile = readText(d, w, atoms.kdeDesktopFile, atoms.utf8String);
  if (!identity.desktopFile) identity.desktopFile = readText(d, w, atoms.kdeDesktopFile, XA_STRING);
  if (auto wmClass = readWmClass(d, w)) {
    identity.wmInstance = wmClass->first;
    identity.wmClass = wmClass->second;
  }
  return identity;
}

}  // namespace

std::optional<platform::RunningApplication> X11Workspace::runningApplication(platform::Pid pid) {
  const auto proc = readProcInfo(pid);
  if (!proc) return std::nullopt;
  platform::RunningApplication app;
  app.pid = pid;
  app.terminated = proc->terminated;
  std::optional<WindowIdentity> identity;
  if (x_->connected()) {
    const Atoms& atoms = x_->atoms();
    x_->with([&](Display* d) {
      const auto windows = windowsOf(d, atoms, pid);
      if (windows.empty()) return;
      identity = readIdentity(d, atoms, windows.back().id);
      bool allHidden = true;
      for (const auto& w : windows) allHidden = allHidden && (w.hidden || !w.viewable);
      app.hidden = allHidden;
      if (auto active = activeWindow(d, atoms)) {
        const auto window = readClientWindow(d, atoms, *active);
        app.active = window && window->pid == pid;
      }
    });
  }
  const AppIdentity names = identifyApplication(identity, proc->comm);
  app.bundleId = names.bundleId;
  app.localizedName = names.localizedName;
  return app;
}

bool X11Workspace::unhide(platform::Pid pid) {
  if (pid <= 0 || !x_->connected()) return false;
  const Atoms& atoms = x_->atoms();
  return x_->with([&](Display* d) {
    const auto windows = windowsOf(d, atoms, pid);
    for (const auto& w : windows) {
      // Mapping a minimized window is how a client asks to restore it.
      if (w.hidden || !w.viewable) {
        XMapWindow(d, w.id);
        XRaiseWindow(d, w.id);
      }
    }
    XFlush(d);
    return !windows.empty();
  });
}

bool X11Workspace::activate(platform::Pid pid, uint32_t /*options*/) {
  if (pid <= 0 || !x_->connected()) return false;
  const Atoms& atoms = x_->atoms();
  return x_->with([&](Display* d) {
    const auto windows = windowsOf(d, atoms, pid);
    if (windows.empty()) return false;
    const Window root = DefaultRootWindow(d);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windows.back().id;
    event.xclient.message_type = atoms.activeWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // source: a pager, which window managers obey
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = static_cast<long>(activeWindow(d, atoms).value_or(None));
    const bool sent =
        XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XFlush(d);
    return sent;
  });
}

std::optional<platform::Pid> X11Workspace::activePid() {
  if (!x_->connected()) return std::nullopt;
  const Atoms& atoms = x_->atoms();
  return x_->with([&](Display* d) -> std::optional<platform::Pid> {
    const auto active = activeWindow(d, atoms);
    if (!active) return std::nullopt;
    const auto window = readClientWindow(d, atoms, *active);
    return window ? window->pid : std::nullopt;
  });
}

platform::Pid X11Workspace::ownPid() { return getpid(); }
platform::Pid X11Workspace::parentPid() { return getppid(); }

}  // namespace mh::linux_backend
