#include "linux/linux_platform.h"

#include "events/event_tag.h"
#include "linux/atspi/accessibility_switch.h"
#include "linux/atspi/atspi_accessibility.h"
#include "linux/unsupported_accessibility.h"
#include "linux/x11_clipboard.h"
#include "linux/x_connection.h"
#include "linux/xtest_events.h"
#include "text/unicode.h"

namespace mh::linux_backend {

LinuxPlatform::LinuxPlatform()
    : x_(XConnection::open()),
      accessibilitySwitch_(x_->connected() ? std::make_unique<atspi::AccessibilitySwitch>()
                                           : nullptr),
      ax_(makeAccessibility()),
      windows_(x_),
      workspace_(x_),
      events_(makeEvents()),
      pasteboard_(makePasteboard()),
      permissions_(x_),
      platform_{*ax_,         windows_,     workspace_, scripting_, *events_,
                *pasteboard_, permissions_, clock_,     runLoop_} {
  if (auto* atspi = dynamic_cast<atspi::AtspiAccessibility*>(ax_.get())) {
    atspi->setTypist([this](std::string_view utf8) {
      // One line only: a line break would go out as nothing, or end a form.
      if (utf8.find_first_of("\r\n") != std::string_view::npos) return false;
      auto event = events_->createKeyboardEvent(nullptr, 0, true);
      if (!event) return false;
      event->unicode = text::toUtf16(utf8);
      // Tagged as the helper's, so the typed-word tracker passes over it.
      event->sourceUserData = events::syntheticEventMarker;
      events_->postToHidTap(*event);
      return true;
    });
  }
}

LinuxPlatform::~LinuxPlatform() = default;

std::unique_ptr<platform::Accessibility> LinuxPlatform::makeAccessibility() {
  // With no display there is no desktop to read, whatever bus may answer.
  if (!x_->connected()) return std::make_unique<UnsupportedAccessibility>();
  // The window manager knows the active window; asking it spares a call to
  // every application on the accessibility bus. workspace_ is built by the
  // time anything asks.
  return std::make_unique<atspi::AtspiAccessibility>([this] { return workspace_.activePid(); });
}

std::unique_ptr<platform::Events> LinuxPlatform::makeEvents() {
  if (!x_->connected()) return std::make_unique<InertEvents>();
  return std::make_unique<XTestEvents>(x_);
}

std::unique_ptr<platform::Pasteboard> LinuxPlatform::makePasteboard() {
  if (!x_->connected()) return std::make_unique<EmptyPasteboard>();
  return std::make_unique<X11Clipboard>(x_->name().c_str());
}

bool LinuxPlatform::hasDisplay() { return x_->connected(); }

}  // namespace mh::linux_backend
