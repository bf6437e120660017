#include "linux/wayland/wayland_display.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>

namespace mh::wayland {

std::unique_ptr<WaylandDisplay> WaylandDisplay::connect() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) return nullptr;
  wl_display* display = wl_display_connect(name);
  if (!display) return nullptr;
  std::unique_ptr<WaylandDisplay> result(new WaylandDisplay(display));
  // The first round trip brings the globals.
  if (!result->roundtrip()) return nullptr;
  return result;
}

WaylandDisplay::WaylandDisplay(wl_display* display) : display_(display) {
  static const wl_registry_listener listener = {.global = &WaylandDisplay::onGlobal,
                                                .global_remove = &WaylandDisplay::onGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
}

WaylandDisplay::~WaylandDisplay() {
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

void WaylandDisplay::onGlobal(void* data, wl_registry* /*registry*/, uint32_t name,
                              const char* interface, uint32_t version) {
  static_cast<WaylandDisplay*>(data)->globals_.push_back({name, interface, version});
}

void WaylandDisplay::onGlobalRemove(void* data, wl_registry* /*registry*/, uint32_t name) {
  auto& globals = static_cast<WaylandDisplay*>(data)->globals_;
  std::erase_if(globals, [name](const Global& g) { return g.name == name; });
}

bool WaylandDisplay::offers(const wl_interface* interface) const {
  return std::any_of(globals_.begin(), globals_.end(),
                     [&](const Global& g) { return g.interface == interface->name; });
}

void* WaylandDisplay::bind(const wl_interface* interface, uint32_t maxVersion) {
  for (const Global& g : globals_) {
    if (g.interface != interface->name) continue;
    return wl_registry_bind(registry_, g.name, interface, std::min(g.version, maxVersion));
  }
  return nullptr;
}

bool WaylandDisplay::roundtrip() { return wl_display_roundtrip(display_) >= 0; }

}  // namespace mh::wayland
