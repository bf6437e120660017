// The composition root on Linux. It chooses the desktop once: Wayland when
// WAYLAND_DISPLAY names a wlroots compositor that offers what the backend
// needs (sway's IPC for the window list, the virtual keyboard and data control
// protocols), else X11 when the display named by DISPLAY opens, else none,
// where every service answers empty, failed or denied and the helper still
// serves. Accessibility is AT-SPI on both desktops (with the desktop's
// accessibility switch on); scripting answers failed.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "linux/atspi/own_edits.h"
#include "linux/unavailable_scripting.h"
#include "platform/platform.h"
#include "sim/model/clocks.h"
#include "sim/model/queue_run_loop.h"

namespace mh::atspi {
class AccessibilitySwitch;
}  // namespace mh::atspi

namespace mh::linux_backend {

class XConnection;

enum class Desktop { kNone, kX11, kWayland };

class LinuxPlatform {
 public:
  LinuxPlatform();
  ~LinuxPlatform();
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  platform::Platform& platform() { return *platform_; }
  Desktop desktop() const { return desktop_; }
  bool hasDisplay() const { return desktop_ != Desktop::kNone; }

 private:
  bool useWayland();
  bool useForeignToplevels();
  void useX11();
  void typeThroughKeys();

  sim::RealClock clock_;
  sim::QueueRunLoop runLoop_{clock_, false};
  Desktop desktop_ = Desktop::kNone;
  // First, so that applications have joined the bus by the first question.
  std::unique_ptr<atspi::AccessibilitySwitch> accessibilitySwitch_;
  std::unique_ptr<platform::WindowServer> windows_;
  std::unique_ptr<platform::Workspace> workspace_;
  std::unique_ptr<platform::Events> events_;
  std::unique_ptr<platform::Pasteboard> pasteboard_;
  std::unique_ptr<platform::Permissions> permissions_;
  // The process owning the desktop's active window, if known.
  std::function<std::optional<platform::Pid>()> activePid_;
  // Where a process's reported screen coordinates count from (Wayland).
  std::function<std::optional<platform::Point>(platform::Pid)> surfaceOrigins_;
  // No client's place on screen can be known (Wayland without sway's IPC).
  bool placesUnknown_ = false;
  // The helper's writes through the accessibility bus, told to the key tap
  // that follows caret moves (Wayland).
  std::shared_ptr<atspi::OwnEdits> ownEdits_ = std::make_shared<atspi::OwnEdits>();
  std::unique_ptr<platform::Accessibility> ax_;
  UnavailableScripting scripting_;
  std::unique_ptr<platform::Platform> platform_;
};

}  // namespace mh::linux_backend
