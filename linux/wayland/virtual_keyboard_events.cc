#include "linux/wayland/virtual_keyboard_events.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <span>
#include <string_view>

#include "linux/key_mapping.h"
#include "linux/terminal_keys.h"
#include "linux/wayland/wayland_display.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace mh::wayland {

namespace {

// One clock for every request of the keyboard, as the protocol asks.
uint32_t nowMs() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

std::unique_ptr<VirtualKeyboardEvents> VirtualKeyboardEvents::create(
    std::function<std::optional<std::string>()> focusedAppId) {
  auto display = WaylandDisplay::connect();
  if (!display || !display->offers(&zwp_virtual_keyboard_manager_v1_interface) ||
      !display->offers(&wl_seat_interface))
    return nullptr;
  auto* seat = static_cast<wl_seat*>(display->bind(&wl_seat_interface, 1));
  auto* manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
      display->bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
  std::unique_ptr<VirtualKeyboardEvents> events(
      new VirtualKeyboardEvents(std::move(display), seat, manager, std::move(focusedAppId)));
  std::lock_guard guard(events->lock_);
  // A compositor that refuses the keyboard ends the connection.
  if (!events->uploadKeymap() || !events->display_->roundtrip()) return nullptr;
  return events;
}

VirtualKeyboardEvents::VirtualKeyboardEvents(
    std::unique_ptr<WaylandDisplay> display, wl_seat* seat,
    zwp_virtual_keyboard_manager_v1* manager,
    std::function<std::optional<std::string>()> focusedAppId)
    : display_(std::move(display)),
      seat_(seat),
      manager_(manager),
      focusedAppId_(std::move(focusedAppId)) {
  keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager_, seat_);
}

VirtualKeyboardEvents::~VirtualKeyboardEvents() {
  if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
  if (manager_) zwp_virtual_keyboard_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
  wl_display_flush(display_->display());
}

bool VirtualKeyboardEvents::uploadKeymap() {
  const std::string text = keymap_.text();
  const int fd = memfd_create("mh-keymap", MFD_CLOEXEC);
  if (fd < 0) return false;
  // The compositor maps the size given and reads up to the terminating NUL.
  const size_t size = text.size() + 1;
  bool written = true;
  for (size_t done = 0; done < size && written;) {
    const ssize_t n = write(fd, text.c_str() + done, size - done);
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  // The request carries a duplicate of the descriptor.
  if (written)
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<uint32_t>(size));
  close(fd);
  return written;
}

void VirtualKeyboardEvents::key(uint32_t code, bool down) {
  // The protocol counts evdev codes; xkb's are 8 higher.
  zwp_virtual_keyboard_v1_key(
      keyboard_, nowMs(), code - 8,
      down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void VirtualKeyboardEvents::press(const std::vector<Keysym>& keysyms) {
  std::vector<uint32_t> codes;
  for (Keysym keysym : keysyms) {
    const auto code = keymap_.codeFor(keysym);
    if (!code) return;
    codes.push_back(*code);
  }
  ownKeys_->sending(static_cast<int>(codes.size()));
  // wlroots takes a virtual keyboard's modifier state only from the
  // modifiers request, not from its modifier keys.
  uint32_t mods = 0;
  for (size_t i = 0; i + 1 < codes.size(); ++i) {
    key(codes[i], true);
    mods |= TypingKeymap::modifierMask(keysyms[i]);
    zwp_virtual_keyboard_v1_modifiers(keyboard_, mods, 0, 0, 0);
  }
  key(codes.back(), true);
  key(codes.back(), false);
  for (size_t i = codes.size() - 1; i-- > 0;) {
    key(codes[i], false);
    mods &= ~TypingKeymap::modifierMask(keysyms[i]);
    zwp_virtual_keyboard_v1_modifiers(keyboard_, mods, 0, 0, 0);
  }
}

void VirtualKeyboardEvents::typeText(const std::u16string& text) {
  std::vector<Keysym> keysyms;
  for (auto keysym : linux_backend::keysymsForText(text))
    keysyms.push_back(static_cast<Keysym>(keysym));
  std::span<const Keysym> rest(keysyms);
  while (!rest.empty()) {
    // More distinct characters than spare keys: one keymap per run.
    const auto run = rest.first(keymap_.fittingPrefix(rest));
    rest = rest.subspan(run.size());
    bool changed = false;
    if (run.empty() || !keymap_.bind(run, &changed)) return;
    if (changed && !uploadKeymap()) return;
    std::vector<uint32_t> codes;
    for (Keysym keysym : run)
      if (const auto code = keymap_.codeFor(keysym)) codes.push_back(*code);
    ownKeys_->sending(static_cast<int>(codes.size()));
    for (uint32_t code : codes) {
      key(code, true);
      key(code, false);
    }
  }
}

std::shared_ptr<platform::EventSource> VirtualKeyboardEvents::createCombinedSessionSource() {
  return std::make_shared<platform::EventSource>();
}

std::optional<platform::Event> VirtualKeyboardEvents::createKeyboardEvent(
    const platform::EventSource* source, uint16_t keyCode, bool keyDown) {
  platform::Event event;
  event.type = keyDown ? platform::kEventKeyDown : platform::kEventKeyUp;
  event.keyCode = keyCode;
  event.sourceUserData = source ? source->userData : 0;
  return event;
}

void VirtualKeyboardEvents::postToHidTap(const platform::Event& event) {
  if (event.type != platform::kEventKeyDown) return;
  std::vector<Keysym> stroke;
  if (event.unicode.empty()) {
    const auto terminal = linux_backend::strokeFor(event.keyCode, event.flags, [this] {
      const std::string appId = focusedAppId_ ? focusedAppId_().value_or("") : "";
      return std::pair{appId, appId};
    });
    // No PRIMARY of ours to paste through: the key would paste the user's.
    if (!terminal || terminal->throughPrimary) return;
    for (auto modifier : linux_backend::modifierKeysyms(terminal->flags))
      stroke.push_back(static_cast<Keysym>(modifier));
    stroke.push_back(static_cast<Keysym>(terminal->key));
  }
  std::lock_guard guard(lock_);
  postedUserData_->store(event.sourceUserData);
  if (stroke.empty())
    typeText(event.unicode);
  else
    press(stroke);
  display_->roundtrip();
}

std::unique_ptr<platform::EventTap> VirtualKeyboardEvents::createListenOnlyTap(
    uint64_t /*eventMask*/, platform::TapCallback /*callback*/) {
  return nullptr;
}

bool VirtualKeyboardEvents::buttonState(int /*button*/) { return false; }

uint64_t VirtualKeyboardEvents::flagsState() { return 0; }

std::optional<platform::Point> VirtualKeyboardEvents::currentMouseLocation() {
  return std::nullopt;
}

}  // namespace mh::wayland
