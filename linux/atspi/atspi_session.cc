#include "linux/atspi/atspi_session.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace mh::atspi {

namespace {

constexpr int kProbeTimeoutMs = 1000;
constexpr int kMaxSignalsPerPump = 4096;

struct Session {
  bool connected = false;
  GMainContext* context = nullptr;  // libatspi's, for the life of the process
  int timeoutMs = -2;               // not applied yet
};

Session& session() {
  static Session s;
  return s;
}

// A private D-Bus connection that is closed and released exactly once.
class PrivateConnection {
 public:
  explicit PrivateConnection(const char* address) {
    DBusError error;
    dbus_error_init(&error);
    connection_ = dbus_connection_open_private(address, &error);
    if (connection_ && !dbus_bus_register(connection_, &error)) close();
    dbus_error_free(&error);
  }
  PrivateConnection(const PrivateConnection&) = delete;
  PrivateConnection& operator=(const PrivateConnection&) = delete;
  ~PrivateConnection() { close(); }
  DBusConnection* get() const { return connection_; }

 private:
  void close() {
    if (!connection_) return;
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
    connection_ = nullptr;
  }
  DBusConnection* connection_ = nullptr;
};

// The accessibility bus the session bus names. No session bus address means
// no bus: libdbus would otherwise start one of its own.
std::optional<std::string> busAddressFromSession() {
  const char* sessionAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!sessionAddress || !*sessionAddress) return std::nullopt;
  PrivateConnection bus(sessionAddress);
  if (!bus.get()) return std::nullopt;
  DBusMessage* call =
      dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
  if (!call) return std::nullopt;
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(bus.get(), call, kProbeTimeoutMs, &error);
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

bool probeAndPin() {
  const char* pinned = std::getenv("AT_SPI_BUS_ADDRESS");
  std::optional<std::string> address;
  if (pinned && *pinned) {
    address = pinned;
  } else {
    address = busAddressFromSession();
  }
  if (!address || !PrivateConnection(address->c_str()).get()) return false;
  // libatspi would look at an X root-window property first, which may name a
  // bus that is gone; the address that just answered goes first.
  if (!pinned || !*pinned) setenv("AT_SPI_BUS_ADDRESS", address->c_str(), 1);
  return true;
}

}  // namespace

bool ensureConnected() {
  Session& s = session();
  if (s.connected) return true;
  if (!probeAndPin()) return false;
  atspi_init();
  s.context = g_main_context_new();
  atspi_set_main_context(s.context);
  s.connected = true;
  return true;
}

void pumpSignals() {
  Session& s = session();
  if (!s.context) return;
  for (int i = 0; i < kMaxSignalsPerPump && g_main_context_iteration(s.context, FALSE); ++i) {
  }
}

void applyTimeout(double seconds) {
  Session& s = session();
  if (!std::isfinite(seconds) || seconds <= 0) return;
  const int ms = std::max(1, static_cast<int>(std::lround(std::min(seconds, 3600.0) * 1000)));
  if (ms == s.timeoutMs) return;
  s.timeoutMs = ms;
  // No grace period for applications that have just started: a stopped one
  // must cost the timeout from its first call on.
  atspi_set_timeout(ms, 0);
}

GObjectPtr<AtspiAccessible> desktop() {
  if (!session().connected) return {};
  return GObjectPtr<AtspiAccessible>(atspi_get_desktop(0));
}

}  // namespace mh::atspi
