// A master input device of the helper's own ("mac-helper <pid>"), with its
// own XTest slaves. Keys the helper posts travel through it, so a listener
// can tell them from the user's, and the modifiers the user holds on the
// core keyboard do not mix into them. Removed when this object ends or the
// process exits; one left behind by a helper that died is removed by the
// next one.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace mh::linux_backend {

class XConnection;

class PrivateInputDevice {
 public:
  // Absent when the server has no XInput 2 or refuses a new master.
  static std::unique_ptr<PrivateInputDevice> add(const char* displayName = nullptr);
  ~PrivateInputDevice();
  PrivateInputDevice(const PrivateInputDevice&) = delete;
  PrivateInputDevice& operator=(const PrivateInputDevice&) = delete;

  // A connection whose XTest requests come from this device.
  XConnection& sender() { return *sender_; }
  // Ids of this device's masters and slaves.
  std::vector<int> ids() const;
  const std::string& name() const { return name_; }

  // Makes this device's keys reach the window the core keyboard focuses:
  // its pointer goes over that window and its focus follows the pointer.
  // Focusing the window itself would not do: while a second keyboard holds
  // a window's focus, the server tells core clients of no focus change
  // there, and the window manager loses track of the active window when the
  // user clicks away and back; and toolkits that count every keyboard's
  // focus (GTK) take that keyboard's leaving for the window's. A focus that
  // follows the pointer is neither. Returns whether the pointer moved.
  // Call under sender()'s lock, and release() after the keys.
  bool followCoreFocus(::_XDisplay* sender);
  // Takes the focus off every window again.
  void release(::_XDisplay* sender);
  // The server draws every master pointer: this one waits in the screen's
  // bottom-right corner, where only its hot spot is on screen.
  void park(::_XDisplay* sender);

 private:
  PrivateInputDevice() = default;
  void remove();

  std::shared_ptr<XConnection> sender_;
  std::string name_;
  int pointer_ = 0, keyboard_ = 0, xtestPointer_ = 0, xtestKeyboard_ = 0;
  int corePointer_ = 0, coreKeyboard_ = 0;
  int exitHook_ = -1;
};

}  // namespace mh::linux_backend
