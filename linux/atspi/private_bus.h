// Private D-Bus connections of the backend's own, beside libatspi's: for
// probing the accessibility bus before libatspi may touch it, for the
// desktop's accessibility switch, and for the key listener's thread.
#pragma once

#include <dbus/dbus.h>

#include <optional>
#include <string>

namespace mh::atspi {

// A private connection, registered on its bus, that is closed and released
// exactly once.
class PrivateConnection {
 public:
  explicit PrivateConnection(const char* address);
  // The session bus's; none without a session bus address (libdbus would
  // otherwise start a bus of its own).
  static PrivateConnection session();
  PrivateConnection(PrivateConnection&& other) noexcept : connection_(other.connection_) {
    other.connection_ = nullptr;
  }
  PrivateConnection& operator=(PrivateConnection&&) = delete;
  PrivateConnection(const PrivateConnection&) = delete;
  PrivateConnection& operator=(const PrivateConnection&) = delete;
  ~PrivateConnection() { close(); }

  DBusConnection* get() const { return connection_; }

 private:
  PrivateConnection() = default;
  void close();
  DBusConnection* connection_ = nullptr;
};

// The accessibility bus's address as libatspi finds it: AT_SPI_BUS_ADDRESS
// first, else what the session bus names; absent when neither answers.
std::optional<std::string> accessibilityBusAddress(int timeoutMs);

}  // namespace mh::atspi
