// Where one master pointer is, asked of the server through XInput 2.
#pragma once

#include <optional>

struct _XDisplay;  // Xlib's Display

namespace mh::linux_backend {

struct DevicePointer {
  double x = 0, y = 0;     // on the default root window
  unsigned modifiers = 0;  // the paired keyboard's effective modifier mask
};

// Absent when the device is unknown or its pointer is on another screen.
std::optional<DevicePointer> queryDevicePointer(::_XDisplay* d, int deviceId);

}  // namespace mh::linux_backend
