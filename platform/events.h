// Quartz-like event services: tagged event sources, keyboard events with
// flags and Unicode text, posting to the HID tap, a listen-only tap, and the
// button, modifier and pointer state. Interface and value types only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/types.h"

namespace mh::platform {

enum EventType : uint32_t {
  kEventLeftMouseDown = 1,
  kEventLeftMouseUp = 2,
  kEventRightMouseDown = 3,
  kEventRightMouseUp = 4,
  kEventKeyDown = 10,
  kEventKeyUp = 11,
  kEventFlagsChanged = 12,
  kEventOtherMouseDown = 25,
  kEventTapDisabledByTimeout = 0xFFFFFFFEu,
  kEventTapDisabledByUserInput = 0xFFFFFFFFu,
};

inline constexpr uint64_t eventMaskBit(EventType type) { return uint64_t{1} << type; }

enum EventFlags : uint64_t {
  kFlagShift = 0x20000,
  kFlagControl = 0x40000,
  kFlagOption = 0x80000,
  kFlagCommand = 0x100000,
};

struct Event {
  EventType type = kEventKeyDown;
  uint16_t keyCode = 0;
  uint64_t flags = 0;
  std::u16string unicode;      // text the key produces (may be empty)
  Point location;              // global screen points
  int64_t sourceUserData = 0;  // user data of the source that made it
};

// A private event source; events made from it carry its user data.
struct EventSource {
  int64_t userData = 0;
};

class EventTap {
 public:
  virtual ~EventTap() = default;
  virtual void enable(bool on) = 0;
  // Services the tap on the calling thread, calling the tap's callback for
  // each event. Returns only when the platform shuts the tap down.
  virtual void run() = 0;
};

// Called on the thread that runs the tap. The tap is listen-only: the
// callback cannot change or consume the event.
using TapCallback = std::function<void(EventType type, const Event& event)>;

class Events {
 public:
  virtual ~Events() = default;

  // nullptr when no source can be made (combined session state).
  virtual std::shared_ptr<EventSource> createCombinedSessionSource() = 0;
  // Absent when the event cannot be made. A null source gives untagged events.
  virtual std::optional<Event> createKeyboardEvent(const EventSource* source, uint16_t keyCode,
                                                   bool keyDown) = 0;
  virtual void postToHidTap(const Event& event) = 0;

  // nullptr when the tap cannot be made (no permission, no service).
  virtual std::unique_ptr<EventTap> createListenOnlyTap(uint64_t eventMask,
                                                        TapCallback callback) = 0;

  // Combined session state.
  virtual bool buttonState(int button) = 0;
  virtual uint64_t flagsState() = 0;
  // Location of a freshly made event; absent when no event can be made.
  virtual std::optional<Point> currentMouseLocation() = 0;
};

}  // namespace mh::platform
