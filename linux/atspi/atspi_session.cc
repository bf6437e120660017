#include "linux/atspi/atspi_session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "linux/atspi/private_bus.h"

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

bool probeAndPin() {
  const char* pinned = std::getenv("AT_SPI_BUS_ADDRESS");
  const std::optional<std::string> address = accessibilityBusAddress(kProbeTimeoutMs);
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
