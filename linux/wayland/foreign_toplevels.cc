#include "linux/wayland/foreign_toplevels.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "linux/wayland/wayland_display.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace mh::wayland {

struct ForeignToplevels::Handle {
  ForeignToplevels* owner = nullptr;
  zwlr_foreign_toplevel_handle_v1* proxy = nullptr;
  Toplevel shown;    // as of the last done
  Toplevel pending;  // changes since
  bool closed = false;

  static void onTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
    static_cast<Handle*>(data)->pending.title = title ? title : "";
  }
  static void onAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    static_cast<Handle*>(data)->pending.appId = appId ? appId : "";
  }
  static void onOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
  static void onState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    auto* handle = static_cast<Handle*>(data);
    handle->pending.activated = false;
    handle->pending.minimized = false;
    const size_t count = states->size / sizeof(uint32_t);
    for (size_t i = 0; i < count; ++i) {
      uint32_t state = 0;
      std::memcpy(&state, static_cast<const char*>(states->data) + i * sizeof state, sizeof state);
      if (state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
        handle->pending.activated = true;
      if (state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED)
        handle->pending.minimized = true;
    }
  }
  static void onDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* handle = static_cast<Handle*>(data);
    Toplevel& next = handle->pending;
    next.lastActivated = handle->shown.lastActivated;
    // Each activation seen puts it before the others not activated now.
    if (next.activated && !handle->shown.activated)
      next.lastActivated = ++handle->owner->activations_;
    handle->shown = next;
  }
  static void onClosed(void* data, zwlr_foreign_toplevel_handle_v1*) {
    static_cast<Handle*>(data)->closed = true;
  }
  static void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

  static constexpr zwlr_foreign_toplevel_handle_v1_listener kListener = {
      .title = onTitle,
      .app_id = onAppId,
      .output_enter = onOutput,
      .output_leave = onOutput,
      .state = onState,
      .done = onDone,
      .closed = onClosed,
      .parent = onParent,
  };

  static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                         zwlr_foreign_toplevel_handle_v1* proxy) {
    auto* owner = static_cast<ForeignToplevels*>(data);
    auto handle = std::make_unique<Handle>();
    handle->owner = owner;
    handle->proxy = proxy;
    handle->pending.id = owner->nextId_++;
    zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &kListener, handle.get());
    owner->handles_.push_back(std::move(handle));
  }
  static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
    auto* owner = static_cast<ForeignToplevels*>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    owner->manager_ = nullptr;
  }
  static constexpr zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {
      .toplevel = onToplevel,
      .finished = onFinished,
  };
};

std::shared_ptr<ForeignToplevels> ForeignToplevels::connect() {
  auto display = WaylandDisplay::connect();
  if (!display || !display->offers(&zwlr_foreign_toplevel_manager_v1_interface) ||
      !display->offers(&wl_seat_interface))
    return nullptr;
  auto* seat = static_cast<wl_seat*>(display->bind(&wl_seat_interface, 1));
  auto* manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
      display->bind(&zwlr_foreign_toplevel_manager_v1_interface, 3));
  if (!seat || !manager) return nullptr;
  std::shared_ptr<ForeignToplevels> toplevels(
      new ForeignToplevels(std::move(display), seat, manager));
  std::lock_guard lock(toplevels->mutex_);
  // The toplevels that exist are announced at once, each with its first
  // batch of events.
  if (!toplevels->display_->roundtrip() || !toplevels->display_->roundtrip()) return nullptr;
  return toplevels;
}

ForeignToplevels::ForeignToplevels(std::unique_ptr<WaylandDisplay> display, wl_seat* seat,
                                   zwlr_foreign_toplevel_manager_v1* manager)
    : display_(std::move(display)), seat_(seat), manager_(manager) {
  zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &Handle::kManagerListener, this);
}

ForeignToplevels::~ForeignToplevels() {
  for (auto& handle : handles_) zwlr_foreign_toplevel_handle_v1_destroy(handle->proxy);
  if (manager_) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
}

void ForeignToplevels::dropClosed() {
  std::erase_if(handles_, [](const std::unique_ptr<Handle>& handle) {
    if (!handle->closed) return false;
    zwlr_foreign_toplevel_handle_v1_destroy(handle->proxy);
    return true;
  });
}

ForeignToplevels::Handle* ForeignToplevels::find(uint64_t id) {
  for (auto& handle : handles_)
    if (handle->shown.id == id && !handle->closed) return handle.get();
  return nullptr;
}

std::optional<std::vector<Toplevel>> ForeignToplevels::list() {
  std::lock_guard lock(mutex_);
  if (!display_->roundtrip()) return std::nullopt;
  dropClosed();
  std::vector<Toplevel> toplevels;
  for (const auto& handle : handles_)
    if (handle->shown.id != 0) toplevels.push_back(handle->shown);  // past its first batch
  std::stable_sort(toplevels.begin(), toplevels.end(), [](const Toplevel& a, const Toplevel& b) {
    if (a.activated != b.activated) return a.activated;
    if (a.lastActivated != b.lastActivated) return a.lastActivated > b.lastActivated;
    return a.id < b.id;
  });
  return toplevels;
}

bool ForeignToplevels::activate(uint64_t id) {
  std::lock_guard lock(mutex_);
  Handle* handle = find(id);
  if (!handle) return false;
  if (handle->shown.minimized) zwlr_foreign_toplevel_handle_v1_unset_minimized(handle->proxy);
  zwlr_foreign_toplevel_handle_v1_activate(handle->proxy, seat_);
  return display_->roundtrip();
}

bool ForeignToplevels::unminimize(uint64_t id) {
  std::lock_guard lock(mutex_);
  Handle* handle = find(id);
  if (!handle) return false;
  zwlr_foreign_toplevel_handle_v1_unset_minimized(handle->proxy);
  return display_->roundtrip();
}

}  // namespace mh::wayland
