#include "linux/linux_platform.h"

#include "events/event_tag.h"
#include "linux/atspi/accessibility_switch.h"
#include "linux/atspi/atspi_accessibility.h"
#include "linux/empty_pasteboard.h"
#include "linux/inert_events.h"
#include "linux/proc_info.h"
#include "linux/unsupported_accessibility.h"
#include "linux/wayland/data_control_clipboard.h"
#include "linux/wayland/foreign_toplevels.h"
#include "linux/wayland/sway_ipc.h"
#include "linux/wayland/sway_window_server.h"
#include "linux/wayland/sway_workspace.h"
#include "linux/wayland/toplevel_desktop.h"
#include "linux/wayland/toplevel_owners.h"
#include "linux/wayland/toplevel_window_server.h"
#include "linux/wayland/toplevel_workspace.h"
#include "linux/wayland/virtual_keyboard_events.h"
#include "linux/wayland/wayland_permissions.h"
#include "linux/wayland_events.h"
#include "linux/x11_clipboard.h"
#include "linux/x11_permissions.h"
#include "linux/x11_window_server.h"
#include "linux/x11_workspace.h"
#include "linux/x_connection.h"
#include "linux/xtest_events.h"
#include "text/unicode.h"

namespace mh::linux_backend {

LinuxPlatform::LinuxPlatform() {
  if (!useWayland()) useX11();
  if (desktop_ != Desktop::kNone) {
    accessibilitySwitch_ = std::make_unique<atspi::AccessibilitySwitch>();
    // The desktop knows the active window; asking it spares a call to every
    // application on the accessibility bus.
    auto atspi = std::make_unique<atspi::AtspiAccessibility>(activePid_);
    if (surfaceOrigins_) atspi->setSurfaceOrigins(surfaceOrigins_);
    if (placesUnknown_) atspi->setPlacesUnknown();
    atspi->setOwnEdits(ownEdits_);
    ax_ = std::move(atspi);
  } else {
    // With no desktop there is nothing to read, whatever bus may answer.
    ax_ = std::make_unique<UnsupportedAccessibility>();
  }
  platform_ = std::make_unique<platform::Platform>(
      platform::Platform{*ax_, *windows_, *workspace_, scripting_, *events_, *pasteboard_,
                         *permissions_, clock_, runLoop_});
  typeThroughKeys();
}

LinuxPlatform::~LinuxPlatform() = default;

bool LinuxPlatform::useWayland() {
  auto sway = wayland::SwayIpc::connect();
  if (!sway) return useForeignToplevels();
  auto workspace = std::make_unique<wayland::SwayWorkspace>(sway);
  auto* swayWorkspace = workspace.get();
  auto events = wayland::VirtualKeyboardEvents::create(
      [swayWorkspace] { return swayWorkspace->focusedAppId(); });
  auto clipboard = wayland::DataControlClipboard::create();
  if (!events || !clipboard) return false;
  desktop_ = Desktop::kWayland;
  windows_ = std::make_unique<wayland::SwayWindowServer>(sway);
  workspace_ = std::move(workspace);
  events_ = std::make_unique<WaylandEvents>(std::move(events), ownEdits_);
  pasteboard_ = std::move(clipboard);
  permissions_ = std::make_unique<wayland::WaylandPermissions>();
  activePid_ = [swayWorkspace] { return swayWorkspace->activePid(); };
  surfaceOrigins_ = [swayWorkspace](platform::Pid pid) {
    return swayWorkspace->surfaceOrigin(pid);
  };
  return true;
}

// A wlroots compositor without sway's IPC: its toplevel list names no
// process and no place, so owners are looked up (toplevel_owners.h) and
// accessibility answers no positions.
bool LinuxPlatform::useForeignToplevels() {
  auto toplevels = wayland::ForeignToplevels::connect();
  if (!toplevels) return false;
  auto desktop = std::make_shared<wayland::ToplevelDesktop>(
      std::move(toplevels),
      [this](const wayland::Toplevel& toplevel, const wayland::OwnedToplevels& owned) {
        auto* atspi = dynamic_cast<atspi::AtspiAccessibility*>(ax_.get());
        return wayland::ownerOfToplevel(
            toplevel, atspi ? atspi->windowTitles() : wayland::WindowTitles{}, owned,
            [](platform::Pid pid) -> std::optional<std::string> {
              const auto info = readProcInfo(pid);
              return info ? std::optional(info->comm) : std::nullopt;
            },
            runningProcesses);
      });
  auto workspace = std::make_unique<wayland::ToplevelWorkspace>(desktop);
  auto* toplevelWorkspace = workspace.get();
  auto events = wayland::VirtualKeyboardEvents::create(
      [toplevelWorkspace] { return toplevelWorkspace->focusedAppId(); });
  auto clipboard = wayland::DataControlClipboard::create();
  if (!events || !clipboard) return false;
  desktop_ = Desktop::kWayland;
  windows_ = std::make_unique<wayland::ToplevelWindowServer>(desktop);
  workspace_ = std::move(workspace);
  events_ = std::make_unique<WaylandEvents>(std::move(events), ownEdits_);
  pasteboard_ = std::move(clipboard);
  permissions_ = std::make_unique<wayland::WaylandPermissions>();
  activePid_ = [toplevelWorkspace] { return toplevelWorkspace->activePid(); };
  placesUnknown_ = true;
  return true;
}

void LinuxPlatform::useX11() {
  std::shared_ptr<XConnection> x = XConnection::open();
  if (x->connected()) desktop_ = Desktop::kX11;
  auto workspace = std::make_unique<X11Workspace>(x);
  auto* x11Workspace = workspace.get();
  windows_ = std::make_unique<X11WindowServer>(x);
  workspace_ = std::move(workspace);
  permissions_ = std::make_unique<X11Permissions>(x);
  if (x->connected()) {
    auto events = std::make_unique<XTestEvents>(x);
    auto clipboard = std::make_unique<X11Clipboard>(x->name().c_str());
    events->setPrimaryPaste([clipboard = clipboard.get()](const std::function<void()>& press) {
      return clipboard->pasteThroughPrimary(press);
    });
    events_ = std::move(events);
    pasteboard_ = std::move(clipboard);
    activePid_ = [x11Workspace] { return x11Workspace->activePid(); };
  } else {
    events_ = std::make_unique<InertEvents>();
    pasteboard_ = std::make_unique<EmptyPasteboard>();
  }
}

// Text an application's accessibility will not take is typed instead.
void LinuxPlatform::typeThroughKeys() {
  auto* atspi = dynamic_cast<atspi::AtspiAccessibility*>(ax_.get());
  if (!atspi) return;
  const auto type = [this](std::string_view utf8) {
    // One line only: a line break would go out as nothing, or end a form.
    if (utf8.find_first_of("\r\n") != std::string_view::npos) return false;
    auto event = events_->createKeyboardEvent(nullptr, 0, true);
    if (!event) return false;
    event->unicode = text::toUtf16(utf8);
    // Tagged as the helper's, so the typed-word tracker passes over it.
    event->sourceUserData = events::syntheticEventMarker;
    events_->postToHidTap(*event);
    return true;
  };
  atspi->setTypist({type, desktop_ == Desktop::kWayland});
}

}  // namespace mh::linux_backend
