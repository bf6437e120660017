// An application that is not on the accessibility bus and offers no PRIMARY
// selection: a window that copies its one text (argv[1]) to the clipboard on
// Control-C, so a GET in front of it can read only through a copy. Runs
// until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <string>

#include "linux/x11_clipboard.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string text = argv[1];
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 120, 120, 300, 200, 0, 0,
                                            WhitePixel(d, DefaultScreen(d)));
  XClassHint hint{const_cast<char*>("copier"), const_cast<char*>("Copier")};
  XSetClassHint(d, window, &hint);
  const long pid = getpid();
  XChangeProperty(d, window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XSelectInput(d, window, KeyPressMask);
  XMapWindow(d, window);
  XFlush(d);
  mh::linux_backend::X11Clipboard clipboard;
  for (;;) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == KeyPress && (event.xkey.state & ControlMask) &&
        XLookupKeysym(&event.xkey, 0) == XK_c)
      clipboard.writeItems({{{mh::platform::kPasteboardTypeString, text}}});
  }
}
