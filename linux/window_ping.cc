#include "linux/window_ping.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <poll.h>

#include "linux/x_connection.h"
#include "linux/x_properties.h"

namespace mh::linux_backend {

namespace {

// The top-level around the keyboard focus whose client takes pings; None
// when there is none.
Window pingableFocus(Display* d, Atom ping) {
  bool takes = false;
  const Window w = focusedWindowWhere(d, [&](Window candidate) {
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(d, candidate, &protocols, &count)) return false;
    for (int i = 0; i < count; ++i) takes = takes || protocols[i] == ping;
    XFree(protocols);
    return true;
  });
  return takes ? w : None;
}

}  // namespace

WindowPing::WindowPing(const std::string& displayName) : d_(openDisplay(displayName.c_str())) {
  if (!d_) return;
  protocols_ = XInternAtom(d_, "WM_PROTOCOLS", False);
  ping_ = XInternAtom(d_, "_NET_WM_PING", False);
}

WindowPing::~WindowPing() {
  if (d_) closeDisplay(d_, socketEnded(ConnectionNumber(d_)));
}

bool WindowPing::acknowledged(std::chrono::milliseconds bound) {
  if (!d_ || socketEnded(ConnectionNumber(d_))) return false;
  const Window target = pingableFocus(d_, ping_);
  if (target == None) return false;
  // Answers to earlier pings that came too late are no answer to this one.
  const long token = ++token_;
  XEvent ping{};
  ping.xclient.type = ClientMessage;
  ping.xclient.window = target;
  ping.xclient.message_type = protocols_;
  ping.xclient.format = 32;
  ping.xclient.data.l[0] = static_cast<long>(ping_);
  ping.xclient.data.l[1] = token;
  ping.xclient.data.l[2] = static_cast<long>(target);
  // Clients answer by sending the ping back to the root window; the root's
  // other notices are heard only while an answer is awaited.
  const Window root = DefaultRootWindow(d_);
  XSelectInput(d_, root, SubstructureNotifyMask);
  XSendEvent(d_, target, False, NoEventMask, &ping);
  XFlush(d_);
  const bool answered = awaitAnswer(token, bound);
  XSelectInput(d_, root, NoEventMask);
  XSync(d_, True);
  return answered;
}

bool WindowPing::awaitAnswer(long token, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (true) {
    while (XPending(d_) > 0) {
      XEvent event;
      XNextEvent(d_, &event);
      if (event.type == ClientMessage && event.xclient.message_type == protocols_ &&
          static_cast<unsigned long>(event.xclient.data.l[0]) == ping_ &&
          event.xclient.data.l[1] == token)
        return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(d_), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) < 0 || (fd.revents & (POLLERR | POLLHUP)))
      return false;
  }
}

}  // namespace mh::linux_backend
