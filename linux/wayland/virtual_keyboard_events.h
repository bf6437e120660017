// Keys and text through the virtual keyboard protocol (wlroots compositors).
// The keyboard is the helper's own, with a keymap of its own: keys for the
// shortcuts, and a key for each keysym the text needs, uploaded again when
// text needs keysyms it lacks. The compositor hands that keymap to the
// focused client before the keys that follow it. Keys are posted as whole
// strokes. Wayland lets no client listen to others' keys or read the pointer
// and modifier state: there is no tap, and the state reads as idle.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "linux/own_keys.h"
#include "linux/wayland/typing_keymap.h"
#include "platform/events.h"

struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace mh::wayland {

class WaylandDisplay;

class VirtualKeyboardEvents final : public platform::Events {
 public:
  // nullptr when the compositor offers no virtual keyboard manager or no seat.
  // `focusedAppId` names the focused window's application (Wayland app id), used
  // to pick a terminal's copy/paste chord; it may answer nullopt.
  static std::unique_ptr<VirtualKeyboardEvents> create(
      std::function<std::optional<std::string>()> focusedAppId);
  ~VirtualKeyboardEvents() override;
  VirtualKeyboardEvents(const VirtualKeyboardEvents&) = delete;
  VirtualKeyboardEvents& operator=(const VirtualKeyboardEvents&) = delete;

  std::shared_ptr<platform::EventSource> createCombinedSessionSource() override;
  std::optional<platform::Event> createKeyboardEvent(const platform::EventSource* source,
                                                     uint16_t keyCode, bool keyDown) override;
  // A key down posts the whole stroke (modifiers, key, releases in reverse),
  // so no key stays held if its key up never comes; key ups post nothing.
  // A key down carrying text types that text instead of its key. Returns once
  // the compositor has handled the keys.
  void postToHidTap(const platform::Event& event) override;
  std::unique_ptr<platform::EventTap> createListenOnlyTap(uint64_t eventMask,
                                                          platform::TapCallback callback) override;
  bool buttonState(int button) override;
  uint64_t flagsState() override;
  std::optional<platform::Point> currentMouseLocation() override;

  // Applications may hand the keys they receive on to a listener (the
  // accessibility registry): one that wants to tell the helper's presses
  // from the user's counts them here, and stamps them with the user data of
  // the source the helper last posted with.
  std::shared_ptr<linux_backend::OwnKeys> ownKeys() const { return ownKeys_; }
  std::shared_ptr<std::atomic<int64_t>> postedUserData() const { return postedUserData_; }

 private:
  VirtualKeyboardEvents(std::unique_ptr<WaylandDisplay> display, wl_seat* seat,
                        zwp_virtual_keyboard_manager_v1* manager,
                        std::function<std::optional<std::string>()> focusedAppId);
  // Under the lock.
  bool uploadKeymap();
  void typeText(const std::u16string& text);
  void press(const std::vector<Keysym>& keysyms);
  void key(uint32_t code, bool down);

  std::mutex lock_;
  std::unique_ptr<WaylandDisplay> display_;
  wl_seat* seat_ = nullptr;
  zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  std::function<std::optional<std::string>()> focusedAppId_;
  TypingKeymap keymap_;
  std::shared_ptr<linux_backend::OwnKeys> ownKeys_ = std::make_shared<linux_backend::OwnKeys>();
  std::shared_ptr<std::atomic<int64_t>> postedUserData_ = std::make_shared<std::atomic<int64_t>>(0);
};

}  // namespace mh::wayland
