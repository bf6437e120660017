// The toplevel windows of every client, from the foreign toplevel management
// protocol that wlroots compositors offer (labwc, wayfire, river, Hyprland,
// sway): titles, application ids, which one is activated, and activation.
// It names no process and no place on screen.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct wl_seat;
struct zwlr_foreign_toplevel_manager_v1;

namespace mh::wayland {

class WaylandDisplay;

struct Toplevel {
  uint64_t id = 0;  // ours, in the order they appeared
  std::string title;
  std::string appId;
  bool activated = false;
  bool minimized = false;
  // When it was last activated, as a count of activations seen; 0 when it
  // has not been since the helper started.
  uint64_t lastActivated = 0;
};

class ForeignToplevels {
 public:
  // nullptr when the compositor does not offer the protocol and a seat.
  static std::shared_ptr<ForeignToplevels> connect();
  ~ForeignToplevels();
  ForeignToplevels(const ForeignToplevels&) = delete;
  ForeignToplevels& operator=(const ForeignToplevels&) = delete;

  // Front to back, as far as the protocol tells it: the activated one first,
  // then the most recently activated, then the others as they appeared.
  // Absent once the connection is broken.
  std::optional<std::vector<Toplevel>> list();
  // Unminimizes it and asks for it to be activated on the seat; false when
  // it is gone or the connection is broken.
  bool activate(uint64_t id);
  bool unminimize(uint64_t id);

  struct Handle;  // one toplevel's proxy and state, for the event handlers

 private:
  ForeignToplevels(std::unique_ptr<WaylandDisplay> display, wl_seat* seat,
                   zwlr_foreign_toplevel_manager_v1* manager);
  Handle* find(uint64_t id);
  void dropClosed();

  std::mutex mutex_;
  std::unique_ptr<WaylandDisplay> display_;
  wl_seat* seat_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  std::vector<std::unique_ptr<Handle>> handles_;
  uint64_t nextId_ = 1;
  uint64_t activations_ = 0;
};

}  // namespace mh::wayland
