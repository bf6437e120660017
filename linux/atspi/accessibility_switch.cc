#include "linux/atspi/accessibility_switch.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <optional>

#include "linux/atspi/private_bus.h"
#include "platform/process.h"

namespace mh::atspi {

namespace {

constexpr int kTimeoutMs = 1000;
constexpr const char* kStatus = "org.a11y.Status";
constexpr const char* kEnabled = "IsEnabled";

DBusMessage* call(DBusConnection* c, DBusMessage* message) {
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, message, kTimeoutMs, &error);
  dbus_message_unref(message);
  dbus_error_free(&error);
  return reply;
}

std::optional<bool> isEnabled(DBusConnection* c) {
  DBusMessage* get = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                  DBUS_INTERFACE_PROPERTIES, "Get");
  if (!get) return std::nullopt;
  dbus_message_append_args(get, DBUS_TYPE_STRING, &kStatus, DBUS_TYPE_STRING, &kEnabled,
                           DBUS_TYPE_INVALID);
  DBusMessage* reply = call(c, get);
  if (!reply) return std::nullopt;
  std::optional<bool> enabled;
  DBusMessageIter it, variant;
  if (dbus_message_iter_init(reply, &it) &&
      dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
    dbus_message_iter_recurse(&it, &variant);
    if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
      dbus_bool_t value = FALSE;
      dbus_message_iter_get_basic(&variant, &value);
      enabled = value != FALSE;
    }
  }
  dbus_message_unref(reply);
  return enabled;
}

bool setEnabled(DBusConnection* c, bool on) {
  DBusMessage* set = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                  DBUS_INTERFACE_PROPERTIES, "Set");
  if (!set) return false;
  DBusMessageIter it, variant;
  dbus_message_iter_init_append(set, &it);
  const dbus_bool_t value = on ? TRUE : FALSE;
  dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &kStatus);
  dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &kEnabled);
  dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, DBUS_TYPE_BOOLEAN_AS_STRING, &variant);
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &value);
  dbus_message_iter_close_container(&it, &variant);
  DBusMessage* reply = call(c, set);
  const bool ok = reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
  if (reply) dbus_message_unref(reply);
  return ok;
}

}  // namespace

AccessibilitySwitch::AccessibilitySwitch() {
  {
    const PrivateConnection bus = PrivateConnection::session();
    DBusConnection* c = bus.get();
    if (!c) return;
    if (isEnabled(c) == false) turnedOn_ = setEnabled(c, true) && isEnabled(c) == true;
  }
  // The process ends by _exit, so no destructor would run.
  if (turnedOn_) exitHook_ = platform::addProcessExitHook([this] { restore(); });
}

AccessibilitySwitch::~AccessibilitySwitch() {
  if (exitHook_ >= 0) platform::removeProcessExitHook(exitHook_);
  restore();
}

void AccessibilitySwitch::restore() {
  if (!turnedOn_) return;
  turnedOn_ = false;
  const PrivateConnection bus = PrivateConnection::session();
  if (bus.get()) setEnabled(bus.get(), false);
}

}  // namespace mh::atspi
