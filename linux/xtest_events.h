// Keyboard input through the XTest extension, and the button, modifier and
// pointer state from the X server. Keys go through the core XTest keyboard;
// the listen-only tap tells them from the user's by count (OwnKeys). Without
// the XTest extension nothing is posted. Keys are posted as whole strokes.
// Text is typed with the keys the keymap already has for its characters,
// and other characters by binding spare key codes (those with no keysym).
// Bindings stay until their code is needed for another character or this
// object ends: applications look keysyms up when they handle the key, which
// may be well after the server delivered it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "linux/own_keys.h"
#include "linux/window_ping.h"
#include "platform/events.h"

struct _XDisplay;  // Xlib's Display

namespace mh::linux_backend {

class XConnection;
class ListenerStop;

class XTestEvents final : public platform::Events {
 public:
  explicit XTestEvents(std::shared_ptr<XConnection> x);
  // Gives the spare key codes back their empty mapping, removes the private
  // device and ends every listener's run().
  ~XTestEvents() override;
  XTestEvents(const XTestEvents&) = delete;
  XTestEvents& operator=(const XTestEvents&) = delete;

  std::shared_ptr<platform::EventSource> createCombinedSessionSource() override;
  std::optional<platform::Event> createKeyboardEvent(const platform::EventSource* source,
                                                     uint16_t keyCode, bool keyDown) override;
  // A key down posts the whole stroke (modifiers, key, releases in reverse),
  // so no key stays held if its key up never comes; key ups post nothing.
  // A key down carrying text types that text instead of its key. Modifiers
  // the user holds (that the stroke does not) are waited out for a second;
  // if they stay down, nothing is posted.
  void postToHidTap(const platform::Event& event) override;
  // nullptr when the server has no XInput 2.
  std::unique_ptr<platform::EventTap> createListenOnlyTap(uint64_t eventMask,
                                                          platform::TapCallback callback) override;
  bool buttonState(int button) override;

  // How a paste reaches a window that pastes only PRIMARY (xterm): runs
  // `press`, the window's paste key, while PRIMARY holds the clipboard's
  // content. Without it no key goes: the key alone would paste whatever
  // the user last selected.
  using PrimaryPaste = std::function<bool(const std::function<void()>& press)>;
  void setPrimaryPaste(PrimaryPaste paste);
  uint64_t flagsState() override;
  std::optional<platform::Point> currentMouseLocation() override;

  // A key, pressed with Shift or alone.
  struct Stroke {
    unsigned char code = 0;
    bool shifted = false;
  };

 private:
  // Under the connection's lock.
  void typeText(::_XDisplay* d, const std::u16string& text);
  static constexpr std::chrono::milliseconds kModifierWait{1000}, kModifierPoll{10};
  // After new bindings: the focused application's answer to a ping, else
  // (it takes no pings) a pause.
  static constexpr std::chrono::milliseconds kRebindingAnswer{500}, kAfterRebinding{50};
  bool userReleasedModifiers(const platform::Event& event);
  // Presses the codes in order and releases them in reverse: one stroke.
  void press(::_XDisplay* d, const std::vector<unsigned char>& codes);

  std::shared_ptr<XConnection> x_;
  std::unique_ptr<WindowPing> ping_;
  PrimaryPaste primaryPaste_;
  bool hasXTest_ = false;
  int xtestKeyboard_ = 0;  // the shared XTest keyboard's device id
  std::shared_ptr<OwnKeys> ownKeys_ = std::make_shared<OwnKeys>();
  std::shared_ptr<std::atomic<int64_t>> postedUserData_ = std::make_shared<std::atomic<int64_t>>(0);
  std::mutex listenersLock_;
  std::vector<std::shared_ptr<ListenerStop>> listeners_;
  // Guarded by the connection's lock: spare codes bound to a keysym, and
  // those codes from least to most recently typed.
  std::map<unsigned char, unsigned long> bound_;
  std::vector<unsigned char> recent_;
};

}  // namespace mh::linux_backend
