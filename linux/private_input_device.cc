#include "linux/private_input_device.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
// clang-format on
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "linux/x_connection.h"
#include "linux/xi2_pointer.h"
#include "platform/process.h"

namespace mh::linux_backend {

namespace {

constexpr std::string_view kPrefix = "mac-helper ";
constexpr std::string_view kPointerSuffix = " pointer";

void removeMaster(Display* d, int pointer) {
  XIRemoveMasterInfo remove{};
  remove.type = XIRemoveMaster;
  remove.deviceid = pointer;
  // Its XTest slaves go with it; any other slave would float.
  remove.return_mode = XIFloating;
  XIChangeHierarchy(d, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
}

// The pid in a master pointer's name "mac-helper <pid> pointer".
std::optional<pid_t> helperPid(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kPointerSuffix)) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kPointerSuffix.size());
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (ec != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
  return pid;
}

// Masters whose helper has gone (killed before it could remove them).
void removeStaleMasters(Display* d) {
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(d, XIAllMasterDevices, &count);
  if (!devices) return;
  for (int i = 0; i < count; ++i) {
    if (devices[i].use != XIMasterPointer) continue;
    const auto pid = helperPid(devices[i].name);
    if (pid && kill(*pid, 0) == -1 && errno == ESRCH) removeMaster(d, devices[i].deviceid);
  }
  XIFreeDeviceInfo(devices);
  XSync(d, False);
}

struct Position {
  int x = 0, y = 0;
};

Window parentOf(Display* d, Window w) {
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return None;
  if (children) XFree(children);
  return parent;
}

// A point where the window (or, for a window too small to point at, such as
// GTK's 1x1 focus child, its nearest ancestor that is not) is what the
// screen shows: the root's child at that point is the window's own.
std::optional<Position> visiblePointOf(Display* d, Window focus) {
  const Window root = DefaultRootWindow(d);
  Window w = focus;
  XWindowAttributes a{};
  for (int depth = 0;; ++depth) {
    if (depth == 16 || w == None || w == root || !XGetWindowAttributes(d, w, &a))
      return std::nullopt;
    if (a.map_state == IsViewable && a.width >= 8 && a.height >= 8) break;
    w = parentOf(d, w);
  }
  Window top = w;
  for (Window up = parentOf(d, top); up != None && up != root; up = parentOf(d, up)) top = up;
  int left = 0, topEdge = 0;
  Window child = None;
  if (!XTranslateCoordinates(d, w, root, 0, 0, &left, &topEdge, &child)) return std::nullopt;
  const int screen = DefaultScreen(d);
  static constexpr double kSpots[][2] = {{0.5, 0.5},   {0.25, 0.25}, {0.75, 0.25},
                                         {0.25, 0.75}, {0.75, 0.75}, {0.5, 0.1}};
  for (const auto& [fx, fy] : kSpots) {
    const int x = left + static_cast<int>(a.width * fx),
              y = topEdge + static_cast<int>(a.height * fy);
    if (x < 0 || y < 0 || x >= DisplayWidth(d, screen) || y >= DisplayHeight(d, screen)) continue;
    int rx = 0, ry = 0;
    if (XTranslateCoordinates(d, root, root, x, y, &rx, &ry, &child) && child == top)
      return Position{x, y};
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<PrivateInputDevice> PrivateInputDevice::add(const char* displayName) {
  auto sender = XConnection::open(displayName);
  if (!sender->connected()) return nullptr;
  std::unique_ptr<PrivateInputDevice> device(new PrivateInputDevice);
  device->sender_ = sender;
  device->name_ = std::string(kPrefix) + std::to_string(getpid());
  const bool added = sender->with([&](Display* d) {
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error)) return false;
    int major = 2, minor = 0;
    if (XIQueryVersion(d, &major, &minor) != Success || major < 2) return false;
    removeStaleMasters(d);

    XIAddMasterInfo add{};
    add.type = XIAddMaster;
    add.name = device->name_.data();
    add.send_core = True;
    add.enable = True;
    if (XIChangeHierarchy(d, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1) != Success)
      return false;
    XSync(d, False);

    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(d, XIAllDevices, &count);
    if (!devices) return false;
    const std::string pointerName = device->name_ + " pointer";
    const std::string keyboardName = device->name_ + " keyboard";
    for (int i = 0; i < count; ++i) {
      const XIDeviceInfo& info = devices[i];
      if (info.use == XIMasterPointer && pointerName == info.name) device->pointer_ = info.deviceid;
      if (info.use == XIMasterKeyboard && keyboardName == info.name)
        device->keyboard_ = info.deviceid;
    }
    for (int i = 0; i < count; ++i) {
      const XIDeviceInfo& info = devices[i];
      if (info.use == XISlavePointer && info.attachment == device->pointer_ && device->pointer_)
        device->xtestPointer_ = info.deviceid;
      if (info.use == XISlaveKeyboard && info.attachment == device->keyboard_ && device->keyboard_)
        device->xtestKeyboard_ = info.deviceid;
      if (info.use == XIMasterPointer && info.deviceid != device->pointer_ &&
          !device->corePointer_ && std::string_view(info.name) == "Virtual core pointer") {
        device->corePointer_ = info.deviceid;
        device->coreKeyboard_ = info.attachment;
      }
    }
    XIFreeDeviceInfo(devices);
    if (!device->pointer_) return false;
    if (!device->keyboard_ || !device->xtestKeyboard_ || !device->coreKeyboard_) {
      removeMaster(d, device->pointer_);
      XSync(d, False);
      device->pointer_ = 0;
      return false;
    }
    // XTest requests on this connection now come from this device's slaves.
    XISetClientPointer(d, None, device->pointer_);
    device->park(d);
    XSync(d, False);
    return true;
  });
  if (!added) return nullptr;
  // The process ends by _exit, so no destructor would remove the device.
  PrivateInputDevice* self = device.get();
  device->exitHook_ = platform::addProcessExitHook([self] { self->remove(); });
  return device;
}

PrivateInputDevice::~PrivateInputDevice() {
  if (exitHook_ >= 0) platform::removeProcessExitHook(exitHook_);
  remove();
}

void PrivateInputDevice::remove() {
  if (!pointer_ || !sender_->connected()) return;
  sender_->with([&](Display* d) {
    removeMaster(d, pointer_);
    XSync(d, False);
    return 0;
  });
  pointer_ = 0;
}

std::vector<int> PrivateInputDevice::ids() const {
  std::vector<int> ids;
  for (int id : {pointer_, keyboard_, xtestPointer_, xtestKeyboard_})
    if (id) ids.push_back(id);
  return ids;
}

bool PrivateInputDevice::followCoreFocus(Display* d) {
  Window focus = None;
  if (XIGetFocus(d, coreKeyboard_, &focus) != Success || focus == None) return false;
  std::optional<Position> at;
  if (focus == PointerRoot) {
    // Keys go to the window under this device's own pointer: put it where
    // the user's is.
    if (const auto user = queryDevicePointer(d, corePointer_))
      at = Position{static_cast<int>(user->x), static_cast<int>(user->y)};
  } else {
    at = visiblePointOf(d, focus);
  }
  if (!at) {
    // Nowhere on screen to point at: focus the window itself, for these keys only.
    XISetFocus(d, keyboard_, focus, CurrentTime);
    return false;
  }
  XIWarpPointer(d, pointer_, None, DefaultRootWindow(d), 0, 0, 0, 0, at->x, at->y);
  XISetFocus(d, keyboard_, PointerRoot, CurrentTime);
  return true;
}

void PrivateInputDevice::release(Display* d) { XISetFocus(d, keyboard_, None, CurrentTime); }

void PrivateInputDevice::park(Display* d) {
  const int screen = DefaultScreen(d);
  XIWarpPointer(d, pointer_, None, RootWindow(d, screen), 0, 0, 0, 0, DisplayWidth(d, screen) - 1,
                DisplayHeight(d, screen) - 1);
}

}  // namespace mh::linux_backend
