#include "linux/xtest_events.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <map>
#include <string_view>
#include <thread>
#include <vector>

#include "linux/key_mapping.h"
#include "linux/terminal_keys.h"
#include "linux/x_connection.h"
#include "linux/x_properties.h"
#include "linux/xi2_listener.h"

namespace mh::linux_backend {

namespace {

struct PointerState {
  int x = 0, y = 0;
  unsigned mask = 0;
};

std::optional<PointerState> queryPointer(XConnection& x) {
  if (!x.connected()) return std::nullopt;
  return x.with([](Display* d) -> std::optional<PointerState> {
    Window root, child;
    int rootX, rootY, winX, winY;
    unsigned mask;
    if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
      return std::nullopt;
    return PointerState{rootX, rootY, mask};
  });
}

void tap(Display* d, KeyCode code, bool down) { XTestFakeKeyEvent(d, code, down, CurrentTime); }

// The key codes of a stroke in pressing order: modifiers, then the key.
// Empty when one has no key code: without its modifier a shortcut would type
// its letter instead.
std::vector<KeyCode> strokeCodes(Display* d, KeySymbol keysym, uint64_t flags) {
  std::vector<KeyCode> codes;
  for (KeySymbol m : modifierKeysyms(flags)) {
    const KeyCode code = XKeysymToKeycode(d, m);
    if (!code) return {};
    codes.push_back(code);
  }
  const KeyCode key = XKeysymToKeycode(d, keysym);
  if (!key) return {};
  codes.push_back(key);
  return codes;
}

// The WM_CLASS of the top-level that holds the core keyboard's focus.
std::optional<std::pair<std::string, std::string>> focusedWindowClass(Display* d) {
  std::optional<std::pair<std::string, std::string>> wmClass;
  focusedWindowWhere(d, [&](Window w) { return (wmClass = readWmClass(d, w)).has_value(); });
  return wmClass;
}

// The XTest keyboard of the core keyboard: the device the XTest requests of
// a client that chose no other pointer come through, and what the listener
// sees as their source.
int coreXTestKeyboard(Display* d) {
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error)) return 0;
  int major = 2, minor = 0;
  if (XIQueryVersion(d, &major, &minor) != Success) return 0;
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(d, XIAllDevices, &count);
  if (!devices) return 0;
  int coreKeyboard = 0;
  for (int i = 0; i < count; ++i)
    if (devices[i].use == XIMasterPointer &&
        std::string_view(devices[i].name) == "Virtual core pointer")
      coreKeyboard = devices[i].attachment;
  int found = 0;
  for (int i = 0; i < count && !found; ++i) {
    const XIDeviceInfo& info = devices[i];
    if (info.use == XISlaveKeyboard && info.attachment == coreKeyboard &&
        std::string_view(info.name).ends_with("XTEST keyboard"))
      found = info.deviceid;
  }
  XIFreeDeviceInfo(devices);
  return found;
}

void bind(Display* d, KeyCode code, int width, KeySymbol keysym) {
  // Every level the same keysym: a held Shift or another group cannot change it.
  std::vector<KeySym> levels(static_cast<size_t>(width), keysym);
  XChangeKeyboardMapping(d, code, width, levels.data(), 1);
}

}  // namespace

XTestEvents::XTestEvents(std::shared_ptr<XConnection> x) : x_(std::move(x)) {
  if (!x_->connected()) return;
  hasXTest_ = x_->with([](Display* d) {
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(d, &event, &error, &major, &minor) != 0;
  });
  if (hasXTest_) xtestKeyboard_ = x_->with([](Display* d) { return coreXTestKeyboard(d); });
  if (hasXTest_) ping_ = std::make_unique<WindowPing>(x_->name());
}

XTestEvents::~XTestEvents() {
  {
    std::lock_guard guard(listenersLock_);
    for (const auto& stop : listeners_) stop->stop();
  }
  if (!x_->connected()) return;
  x_->with([&](Display* d) {
    int low = 0, high = 0, width = 0;
    XDisplayKeycodes(d, &low, &high);
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), 1, &width);
    if (map) XFree(map);
    for (const auto& [code, keysym] : bound_) bind(d, code, width, NoSymbol);
    XSync(d, False);
    return 0;
  });
}

namespace {

// A code whose own keymap gives the keysym at its first or second level, as
// the keyboard's state has it now: typed with it, the application needs no
// new keymap (Chromium, busy, took one more than 50 ms after the change and
// dropped the keys typed before). With another group active the levels
// mean other keysyms: none is used.
std::optional<XTestEvents::Stroke> strokeInKeymap(const KeySym* map, int low, int high, int width,
                                                  KeyCode shift, unsigned state, KeySymbol keysym) {
  constexpr unsigned kGroupBits = 3u << 13;
  if ((state & kGroupBits) || width < 2) return std::nullopt;
  for (int code = low; code <= high; ++code) {
    const KeySym* levels = map + static_cast<size_t>(code - low) * static_cast<size_t>(width);
    if (levels[0] == keysym) return XTestEvents::Stroke{static_cast<KeyCode>(code), false};
    if (levels[1] == keysym && shift) return XTestEvents::Stroke{static_cast<KeyCode>(code), true};
  }
  return std::nullopt;
}

}  // namespace

void XTestEvents::typeText(Display* d, const std::u16string& text) {
  const std::vector<KeySymbol> keysyms = keysymsForText(text);
  if (keysyms.empty()) return;
  int low = 0, high = 0, width = 0;
  XDisplayKeycodes(d, &low, &high);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &width);
  if (!map) return;
  Window root, child;
  int rootX, rootY, winX, winY;
  unsigned state = 0;
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &winX, &winY, &state);
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  // Caps Lock changes the case of every letter, bound ones too (clients
  // convert the keysym): it is released for the typing and locked again.
  const KeyCode capsLock = (state & LockMask) ? XKeysymToKeycode(d, XK_Caps_Lock) : 0;
  auto toggleCapsLock = [&] {
    if (!capsLock) return;
    ownKeys_->sending(1);
    tap(d, capsLock, true);
    tap(d, capsLock, false);
  };
  // Codes free to bind: those without any keysym, and those still holding
  // what this process bound to them (a new keymap may have replaced it).
  std::vector<KeyCode> free;
  std::map<KeySymbol, Stroke> inKeymap;
  for (KeySymbol keysym : keysyms)
    if (auto stroke = strokeInKeymap(map, low, high, width, shift, state, keysym))
      inKeymap.emplace(keysym, *stroke);
  for (int code = low; code <= high; ++code) {
    const KeySym* levels = map + static_cast<size_t>(code - low) * static_cast<size_t>(width);
    bool empty = true;
    for (int i = 0; i < width; ++i)
      if (levels[i] != NoSymbol) empty = false;
    const auto ours = bound_.find(static_cast<KeyCode>(code));
    if (ours != bound_.end() && (empty || levels[0] != ours->second)) bound_.erase(ours);
    if (empty) free.push_back(static_cast<KeyCode>(code));
  }
  XFree(map);
  std::erase_if(recent_, [&](KeyCode code) { return !bound_.contains(code); });

  std::vector<Stroke> pending;
  bool rebound = false, capsReleased = false;
  auto pressPending = [&] {
    // The bindings reach the server before the keys that use them, and the
    // application takes the new keymap first: Chromium typed the first
    // character after a rebinding with the old one, or not at all ("fix
    // he" for "fix the"; 1 run in 3 on a loaded machine, after a fixed
    // 50 ms). Its answer to a ping, which comes after the keymap's notice,
    // says it has; an application that takes no pings gets the pause.
    XSync(d, False);
    if (rebound && !(ping_ && ping_->acknowledged(kRebindingAnswer)))
      std::this_thread::sleep_for(kAfterRebinding);
    rebound = false;
    if (!capsReleased) toggleCapsLock();
    capsReleased = true;
    int presses = 0;
    for (const Stroke& stroke : pending) presses += stroke.shifted ? 2 : 1;
    ownKeys_->sending(presses);
    for (const Stroke& stroke : pending) {
      if (stroke.shifted) tap(d, shift, true);
      tap(d, stroke.code, true);
      tap(d, stroke.code, false);
      if (stroke.shifted) tap(d, shift, false);
    }
    XSync(d, False);
    pending.clear();
  };
  for (KeySymbol keysym : keysyms) {
    if (const auto found = inKeymap.find(keysym); found != inKeymap.end()) {
      pending.push_back(found->second);
      continue;
    }
    std::optional<KeyCode> code;
    for (const auto& [c, s] : bound_)
      if (s == keysym) code = c;
    if (!code) {
      for (KeyCode c : free)
        if (!bound_.contains(c)) code = c;
      if (!code) {
        // Every spare code is bound: reuse the one used longest ago, once no
        // key waiting to be pressed needs it.
        if (recent_.empty()) break;
        if (std::find_if(pending.begin(), pending.end(), [&](const Stroke& stroke) {
              return stroke.code == recent_.front();
            }) != pending.end())
          pressPending();
        code = recent_.front();
      }
      bind(d, *code, width, keysym);
      bound_[*code] = keysym;
      rebound = true;
    }
    std::erase(recent_, *code);
    recent_.push_back(*code);
    pending.push_back({*code, false});
  }
  pressPending();
  if (capsReleased) toggleCapsLock();
  XSync(d, False);
}

void XTestEvents::press(Display* d, const std::vector<unsigned char>& codes) {
  // Counted before they go: the listener may see them before XSync returns.
  ownKeys_->sending(static_cast<int>(codes.size()));
  for (unsigned char code : codes) tap(d, code, true);
  for (auto code = codes.rbegin(); code != codes.rend(); ++code) tap(d, *code, false);
  XSync(d, False);  // the server has the keys before the caller goes on
}

std::shared_ptr<platform::EventSource> XTestEvents::createCombinedSessionSource() {
  if (x_->connected() && !hasXTest_) return nullptr;
  return std::make_shared<platform::EventSource>();
}

std::optional<platform::Event> XTestEvents::createKeyboardEvent(const platform::EventSource* source,
                                                                uint16_t keyCode, bool keyDown) {
  if (x_->connected() && !hasXTest_) return std::nullopt;
  platform::Event event;
  event.type = keyDown ? platform::kEventKeyDown : platform::kEventKeyUp;
  event.keyCode = keyCode;
  event.sourceUserData = source ? source->userData : 0;
  return event;
}

// The server mixes the modifiers the user holds into every key it sends:
// Control would turn typed text into shortcuts and Shift-Left into a word
// selection. Waits, as a person's keys would, for those the stroke does not
// hold itself to be released; false when they stay down.
bool XTestEvents::userReleasedModifiers(const platform::Event& event) {
  unsigned allowed = 0;
  if (event.flags & (platform::kFlagCommand | platform::kFlagControl)) allowed |= ControlMask;
  if (event.flags & platform::kFlagOption) allowed |= Mod1Mask;
  // Text is typed with the keymap's own keys too, where Shift is a level.
  if ((event.flags & platform::kFlagShift) && event.unicode.empty()) allowed |= ShiftMask;
  const unsigned harmful = (ShiftMask | ControlMask | Mod1Mask | Mod4Mask) & ~allowed;
  for (auto waited = std::chrono::milliseconds(0); waited <= kModifierWait;
       waited += kModifierPoll) {
    const auto state = queryPointer(*x_);
    if (!state || !(state->mask & harmful)) return true;
    std::this_thread::sleep_for(kModifierPoll);
  }
  return false;
}

void XTestEvents::postToHidTap(const platform::Event& event) {
  if (event.type != platform::kEventKeyDown) return;
  if (!hasXTest_ || !x_->connected()) return;
  if (!userReleasedModifiers(event)) return;
  postedUserData_->store(event.sourceUserData);
  if (!event.unicode.empty()) {
    x_->with([&](Display* d) {
      typeText(d, event.unicode);
      return 0;
    });
    return;
  }
  std::vector<KeyCode> throughPrimary;
  x_->with([&](Display* d) {
    const auto stroke = strokeFor(event.keyCode, event.flags, [d] {
      const auto wmClass = focusedWindowClass(d);
      return wmClass.value_or(std::pair<std::string, std::string>{});
    });
    if (!stroke) return 0;
    std::vector<KeyCode> codes = strokeCodes(d, stroke->key, stroke->flags);
    if (stroke->throughPrimary)
      throughPrimary = std::move(codes);
    else if (!codes.empty())
      press(d, codes);
    return 0;
  });
  // Outside the connection's lock: the clipboard waits for the window to
  // ask for PRIMARY, and the key goes only once PRIMARY is the clipboard's.
  if (!throughPrimary.empty() && primaryPaste_) {
    primaryPaste_([&] {
      x_->with([&](Display* d) {
        press(d, throughPrimary);
        return 0;
      });
    });
  }
}

void XTestEvents::setPrimaryPaste(PrimaryPaste paste) { primaryPaste_ = std::move(paste); }

std::unique_ptr<platform::EventTap> XTestEvents::createListenOnlyTap(
    uint64_t eventMask, platform::TapCallback callback) {
  if (!x_->connected()) return nullptr;
  auto stop = std::make_shared<ListenerStop>();
  // Copies: the listener may outlive this object.
  auto isOwn = [keyboard = xtestKeyboard_, ownKeys = ownKeys_](int sourceId) {
    return keyboard != 0 && sourceId == keyboard && ownKeys->claim();
  };
  auto listener = Xi2Listener::create(x_->name().c_str(), eventMask, std::move(callback),
                                      std::move(isOwn), postedUserData_, stop);
  if (!listener) return nullptr;
  std::lock_guard guard(listenersLock_);
  listeners_.push_back(std::move(stop));
  return listener;
}

bool XTestEvents::buttonState(int button) {
  // Mac buttons count left, right, middle; X numbers them left, middle, right.
  static constexpr unsigned kMasks[] = {Button1Mask, Button3Mask, Button2Mask};
  if (button < 0 || button >= 3) return false;
  const auto state = queryPointer(*x_);
  return state && (state->mask & kMasks[button]);
}

uint64_t XTestEvents::flagsState() {
  const auto state = queryPointer(*x_);
  return state ? flagsForModifierMask(state->mask) : 0;
}

std::optional<platform::Point> XTestEvents::currentMouseLocation() {
  const auto state = queryPointer(*x_);
  if (!state) return std::nullopt;
  return platform::Point{static_cast<double>(state->x), static_cast<double>(state->y)};
}

}  // namespace mh::linux_backend
