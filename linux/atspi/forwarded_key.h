// A key event as a toolkit forwards it to the accessibility registry (the
// DeviceEvent struct of org.a11y.atspi), and the platform event it is.
// Pure rules: no bus needed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/events.h"

struct DBusMessage;

namespace mh::atspi {

struct ForwardedKey {
  // The registry's event types.
  static constexpr uint32_t kPressed = 0, kReleased = 1;

  uint32_t type = kPressed;
  uint32_t keysym = 0;     // X keysym, at the level the modifiers chose
  uint32_t keycode = 0;    // the hardware (xkb) key code
  uint32_t modifiers = 0;  // X modifier mask held before the key
  std::string text;        // UTF-8: typed text, or a key name for other keys
};

// The event of a NotifyEvent call. The registry marshals the struct with
// 16-bit or 32-bit fields depending on its version; either reads. Absent for
// anything else.
std::optional<ForwardedKey> readForwardedKey(DBusMessage* message);

// A press is a key down, a release a key up; modifier keys are flags
// changes, carrying the flags they leave. Absent for other event types.
std::optional<platform::Event> eventForForwardedKey(const ForwardedKey& key);

}  // namespace mh::atspi
