#include "linux/atspi/object_event.h"

#include <dbus/dbus.h>

#include <string_view>

namespace mh::atspi {

namespace {

constexpr const char* kObjectEvents = "org.a11y.atspi.Event.Object";

}  // namespace

std::optional<ObjectEvent> readObjectEvent(DBusMessage* message) {
  ObjectEvent event;
  if (dbus_message_is_signal(message, kObjectEvents, "TextCaretMoved"))
    event.kind = ObjectEvent::kCaretMoved;
  else if (dbus_message_is_signal(message, kObjectEvents, "StateChanged"))
    event.kind = ObjectEvent::kFocus;
  else
    return std::nullopt;
  const char* sender = dbus_message_get_sender(message);
  const char* path = dbus_message_get_path(message);
  if (!sender || !path) return std::nullopt;
  // The kind ("focused" for the focus; a caret move's is empty), then the
  // first detail.
  DBusMessageIter args;
  if (!dbus_message_iter_init(message, &args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRING)
    return std::nullopt;
  const char* kind = nullptr;
  dbus_message_iter_get_basic(&args, &kind);
  if (event.kind == ObjectEvent::kFocus && std::string_view(kind ? kind : "") != "focused")
    return std::nullopt;
  if (!dbus_message_iter_next(&args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_INT32)
    return std::nullopt;
  dbus_int32_t detail = 0;
  dbus_message_iter_get_basic(&args, &detail);
  event.bus = sender;
  event.path = path;
  event.detail = detail;
  return event;
}

}  // namespace mh::atspi
