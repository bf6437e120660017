// One connection to the Wayland compositor named by WAYLAND_DISPLAY, and the
// globals it offers. Each service of the backend opens its own, so that one
// service's waiting never holds up another's events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_interface;
struct wl_registry;

namespace mh::wayland {

class WaylandDisplay {
 public:
  // nullptr when WAYLAND_DISPLAY is unset or no compositor answers there.
  static std::unique_ptr<WaylandDisplay> connect();
  ~WaylandDisplay();
  WaylandDisplay(const WaylandDisplay&) = delete;
  WaylandDisplay& operator=(const WaylandDisplay&) = delete;

  wl_display* display() const { return display_; }

  // Whether the compositor offers a global of that interface.
  bool offers(const wl_interface* interface) const;
  // Binds the first global of that interface at the lower of its version and
  // `maxVersion`; nullptr when none is offered. The caller destroys the proxy.
  void* bind(const wl_interface* interface, uint32_t maxVersion);
  // Sends what is queued and waits for the compositor to have handled it, and
  // its answers to be dispatched. False once the connection is broken.
  bool roundtrip();

  struct Global {
    uint32_t name = 0;
    std::string interface;
    uint32_t version = 0;
  };

 private:
  explicit WaylandDisplay(wl_display* display);
  static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  std::vector<Global> globals_;
};

}  // namespace mh::wayland
