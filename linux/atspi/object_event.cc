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
  else if (dbus_message_is_signal(message, kObjectEvents, "TextChanged"))
    event.kind = ObjectEvent::kTextInserted;  // or deleted: told by the kind below
  else
    return std::nullopt;
  const char* sender = dbus_message_get_sender(message);
  const char* path = dbus_message_get_path(message);
  if (!sender || !path) return std::nullopt;
  // The kind ("focused" for the focus; "insert" or "delete", GTK adding
  // ":system", for text; a caret move's is empty), then the details and the
  // inserted text.
  DBusMessageIter args;
  if (!dbus_message_iter_init(message, &args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRING)
    return std::nullopt;
  const char* kind = nullptr;
  dbus_message_iter_get_basic(&args, &kind);
  const std::string_view named(kind ? kind : "");
  if (event.kind == ObjectEvent::kFocus && named != "focused") return std::nullopt;
  if (event.kind == ObjectEvent::kTextInserted) {
    if (named.starts_with("delete"))
      event.kind = ObjectEvent::kTextDeleted;
    else if (!named.starts_with("insert"))
      return std::nullopt;
  }
  dbus_int32_t details[2] = {};
  for (dbus_int32_t& detail : details) {
    if (!dbus_message_iter_next(&args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_INT32)
      return std::nullopt;
    dbus_message_iter_get_basic(&args, &detail);
  }
  if (event.kind == ObjectEvent::kTextInserted) {
    DBusMessageIter data;
    if (!dbus_message_iter_next(&args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
      return std::nullopt;
    dbus_message_iter_recurse(&args, &data);
    if (dbus_message_iter_get_arg_type(&data) != DBUS_TYPE_STRING) return std::nullopt;
    const char* text = nullptr;
    dbus_message_iter_get_basic(&data, &text);
    std::string_view arrived(text ? text : "");
    if (arrived.size() > ObjectEvent::kTextKept) {
      size_t cut = ObjectEvent::kTextKept;
      while (cut > 0 && (static_cast<unsigned char>(arrived[cut]) & 0xC0) == 0x80) --cut;
      arrived = arrived.substr(0, cut);
    }
    event.text = std::string(arrived);
  }
  event.bus = sender;
  event.path = path;
  event.detail = details[0];
  event.length = details[1];
  return event;
}

}  // namespace mh::atspi
