#include "linux/clipboard_manager_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <string>
#include <vector>

#include "linux/x11_clipboard_data.h"

namespace mh::linux_backend::testing {

namespace {

Display* asDisplay(void* d) { return static_cast<Display*>(d); }

}  // namespace

ClipboardManager::ClipboardManager()
    : display_(XOpenDisplay(nullptr)),
      keeper_(std::make_unique<X11Clipboard>(nullptr, std::chrono::seconds(10))) {
  Display* d = asDisplay(display_);
  if (!d) return;
  window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom manager = XInternAtom(d, "CLIPBOARD_MANAGER", False);
  XSetSelectionOwner(d, manager, window_, CurrentTime);
  running_ = XGetSelectionOwner(d, manager) == window_;
  if (running_) thread_ = std::thread([this] { run(); });
}

ClipboardManager::~ClipboardManager() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (display_) XCloseDisplay(asDisplay(display_));
}

void ClipboardManager::run() {
  Display* d = asDisplay(display_);
  const Atom save = XInternAtom(d, "SAVE_TARGETS", False);
  while (!stop_) {
    if (XPending(d) == 0) {
      pollfd fd{ConnectionNumber(d), POLLIN, 0};
      poll(&fd, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(d, &event);
    if (event.type != SelectionRequest) continue;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    if (request.target == save && request.property != None) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(d, request.requestor, request.property, 0, 1 << 16, False, XA_ATOM, &type,
                         &format, &count, &after, &data);
      std::vector<Atom> targets;
      if (data && format == 32) {
        const auto* atoms = reinterpret_cast<const long*>(data);
        targets.assign(atoms, atoms + count);
      }
      if (data) XFree(data);
      platform::PasteboardItem item;
      for (Atom target : targets) {
        char* name = XGetAtomName(d, target);
        if (!name) continue;
        const std::string type = typeNameForTarget(name);
        XFree(name);
        if (auto bytes = keeper_->dataForType(0, type)) item.emplace_back(type, std::move(*bytes));
      }
      if (!item.empty() && keeper_->writeItems({item})) {
        reply.property = request.property;
        ++saves_;
      }
    }
    XEvent out{};
    out.xselection = reply;
    XSendEvent(d, request.requestor, False, NoEventMask, &out);
    XFlush(d);
  }
}

}  // namespace mh::linux_backend::testing
