// The composition root on Linux: the X11 window list and applications,
// AT-SPI accessibility (with the desktop's accessibility switch on), XTest keys with an XInput 2
// listener, and the CLIPBOARD selection; scripting answers failed. Without a display every service
// answers empty, failed or denied, and the helper still serves.
#pragma once

#include <memory>

#include "linux/empty_pasteboard.h"
#include "linux/inert_events.h"
#include "linux/unavailable_scripting.h"
#include "linux/x11_permissions.h"
#include "linux/x11_window_server.h"
#include "linux/x11_workspace.h"
#include "platform/platform.h"
#include "sim/model/clocks.h"
#include "sim/model/queue_run_loop.h"

namespace mh::atspi {
class AccessibilitySwitch;
}  // namespace mh::atspi

namespace mh::linux_backend {

class XConnection;

class LinuxPlatform {
 public:
  // Opens the display named by DISPLAY, if any.
  LinuxPlatform();
  ~LinuxPlatform();
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  platform::Platform& platform() { return platform_; }
  bool hasDisplay();

 private:
  std::unique_ptr<platform::Accessibility> makeAccessibility();
  std::unique_ptr<platform::Events> makeEvents();
  std::unique_ptr<platform::Pasteboard> makePasteboard();

  sim::RealClock clock_;
  sim::QueueRunLoop runLoop_{clock_, false};
  std::shared_ptr<XConnection> x_;
  // First, so that applications have joined the bus by the first question.
  std::unique_ptr<atspi::AccessibilitySwitch> accessibilitySwitch_;
  std::unique_ptr<platform::Accessibility> ax_;
  X11WindowServer windows_;
  X11Workspace workspace_;
  UnavailableScripting scripting_;
  std::unique_ptr<platform::Events> events_;
  std::unique_ptr<platform::Pasteboard> pasteboard_;
  X11Permissions permissions_;
  platform::Platform platform_;
};

}  // namespace mh::linux_backend
