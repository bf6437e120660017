#include "linux/atspi/private_bus.h"

#include <cstdlib>

namespace mh::atspi {

PrivateConnection::PrivateConnection(const char* address) {
  DBusError error;
  dbus_error_init(&error);
  connection_ = dbus_connection_open_private(address, &error);
  if (connection_ && !dbus_bus_register(connection_, &error)) close();
  dbus_error_free(&error);
}

PrivateConnection PrivateConnection::session() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return PrivateConnection();
  return PrivateConnection(address);
}

void PrivateConnection::close() {
  if (!connection_) return;
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
  connection_ = nullptr;
}

std::optional<std::string> accessibilityBusAddress(int timeoutMs) {
  if (const char* pinned = std::getenv("AT_SPI_BUS_ADDRESS"); pinned && *pinned) return pinned;
  const PrivateConnection bus = PrivateConnection::session();
  if (!bus.get()) return std::nullopt;
  DBusMessage* call =
      dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
  if (!call) return std::nullopt;
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(bus.get(), call, timeoutMs, &error);
  dbus_message_unref(call);
  std::optional<std::string> address;
  const char* text = nullptr;
  if (reply && dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID) &&
      text && *text)
    address = text;
  if (reply) dbus_message_unref(reply);
  dbus_error_free(&error);
  return address;
}

}  // namespace mh::atspi
