#include "linux/x_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

namespace mh::linux_backend {

namespace {

// Xlib's default handler exits on any error; requests about a window that
// has just been destroyed are routine here, and each caller checks the
// status its call returns.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// The default handlers end the process when the server goes away. The
// helper must keep serving, with no windows from then on; connected()
// notices a closed connection first, and these cover a server lost in the
// middle of a request.
int ignoreIoError(Display*) { return 0; }

void initXlibOnce() {
  static const bool done = [] {
    XInitThreads();
    XSetErrorHandler(ignoreError);
    XSetIOErrorHandler(ignoreIoError);
    return true;
  }();
  (void)done;
}

}  // namespace

Display* openDisplay(const char* name) {
  initXlibOnce();
  const char* chosen = name ? name : std::getenv("DISPLAY");
  return (chosen && *chosen) ? XOpenDisplay(chosen) : nullptr;
}

bool socketEnded(int fd) {
  pollfd socket{fd, POLLIN, 0};
  if (poll(&socket, 1, 0) <= 0) return false;
  if (socket.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  // Readable: events waiting, or the end of the stream.
  char byte;
  return recv(socket.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

std::shared_ptr<XConnection> XConnection::open(const char* name) {
  return std::shared_ptr<XConnection>(new XConnection(openDisplay(name)));
}

XConnection::XConnection(Display* display) : display_(display) {
  if (!display_) return;
  XSetIOErrorExitHandler(display_, onConnectionLost, this);
  name_ = DisplayString(display_);
  const char* names[] = {
      "_NET_CLIENT_LIST",
      "_NET_CLIENT_LIST_STACKING",
      "_NET_ACTIVE_WINDOW",
      "_NET_WM_PID",
      "_NET_FRAME_EXTENTS",
      "_NET_WM_STATE",
      "_NET_WM_STATE_HIDDEN",
      "_NET_WM_WINDOW_TYPE",
      "_GTK_APPLICATION_ID",
      "_KDE_NET_WM_DESKTOP_FILE",
      "UTF8_STRING",
      "_NET_WM_WINDOW_TYPE_DESKTOP",
      "_NET_WM_WINDOW_TYPE_DOCK",
      "_NET_WM_WINDOW_TYPE_TOOLBAR",
      "_NET_WM_WINDOW_TYPE_MENU",
      "_NET_WM_WINDOW_TYPE_UTILITY",
      "_NET_WM_WINDOW_TYPE_SPLASH",
      "_NET_WM_WINDOW_TYPE_DIALOG",
      "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
      "_NET_WM_WINDOW_TYPE_POPUP_MENU",
      "_NET_WM_WINDOW_TYPE_TOOLTIP",
      "_NET_WM_WINDOW_TYPE_NOTIFICATION",
      "_NET_WM_WINDOW_TYPE_COMBO",
      "_NET_WM_WINDOW_TYPE_DND",
      "_NET_WM_WINDOW_TYPE_NORMAL",
  };
  Atom* slots[] = {
      &atoms_.clientList,       &atoms_.clientListStacking,
      &atoms_.activeWindow,     &atoms_.wmPid,
      &atoms_.frameExtents,     &atoms_.wmState,
      &atoms_.wmStateHidden,    &atoms_.wmWindowType,
      &atoms_.gtkApplicationId, &atoms_.kdeDesktopFile,
      &atoms_.utf8String,       &atoms_.typeDesktop,
      &atoms_.typeDock,         &atoms_.typeToolbar,
      &atoms_.typeMenu,         &atoms_.typeUtility,
      &atoms_.typeSplash,       &atoms_.typeDialog,
      &atoms_.typeDropdownMenu, &atoms_.typePopupMenu,
      &atoms_.typeTooltip,      &atoms_.typeNotification,
      &atoms_.typeCombo,        &atoms_.typeDnd,
      &atoms_.typeNormal,
  };
  static_assert(std::size(names) == std::size(slots));
  Atom interned[std::size(names)] = {};
  XInternAtoms(display_, const_cast<char**>(names), std::size(names), False, interned);
  for (size_t i = 0; i < std::size(slots); ++i) *slots[i] = interned[i];
}

bool XConnection::connected() {
  if (!display_ || lost_) return false;
  std::lock_guard lock(mutex_);
  if (socketEnded(ConnectionNumber(display_))) lost_ = true;
  return !lost_;
}

void XConnection::onConnectionLost(Display*, void* self) {
  static_cast<XConnection*>(self)->lost_ = true;
}

void closeDisplay(Display* display, bool lost) {
  if (!lost) {
    XCloseDisplay(display);
    return;
  }
  // Never freed, so still reachable when the process ends.
  static auto* kept = new std::vector<Display*>();
  static std::mutex keptLock;
  std::lock_guard lock(keptLock);
  close(ConnectionNumber(display));
  kept->push_back(display);
}

XConnection::~XConnection() {
  if (display_) closeDisplay(display_, !connected());
}

}  // namespace mh::linux_backend
