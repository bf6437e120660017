#include "linux/xi2_pointer.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
// clang-format on

namespace mh::linux_backend {

std::optional<DevicePointer> queryDevicePointer(Display* d, int deviceId) {
  Window root, child;
  double rootX = 0, rootY = 0, winX, winY;
  XIButtonState buttons{};
  XIModifierState mods{};
  XIGroupState group{};
  const bool sameScreen = XIQueryPointer(d, deviceId, DefaultRootWindow(d), &root, &child, &rootX,
                                         &rootY, &winX, &winY, &buttons, &mods, &group);
  if (buttons.mask) XFree(buttons.mask);
  if (!sameScreen) return std::nullopt;
  return DevicePointer{rootX, rootY, static_cast<unsigned>(mods.effective)};
}

}  // namespace mh::linux_backend
