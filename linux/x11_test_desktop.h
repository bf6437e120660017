// Test windows on the real X server: each belongs to a stand-in process of
// its own (a sleeping child), so the helper, a child of the test, never takes
// them for its host's. Tests skip when no display with an EWMH window manager
// is there; scripts/desktop-session.sh provides one.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status) break gtest's headers: X comes after.
#include "linux/client_windows.h"
#include "linux/x_connection.h"
#include "linux/x_properties.h"
// clang-format off
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

extern char** environ;

namespace mh::linux_backend::testing {

struct WindowOptions {
  std::optional<pid_t> pid = std::nullopt;  // _NET_WM_PID
  std::string instance = "mhtest";
  std::string wmClass = "MhTest";
  std::optional<std::string> gtkApplicationId = std::nullopt;
  const char* type = nullptr;  // e.g. "_NET_WM_WINDOW_TYPE_DOCK"
  int x = 100, y = 100;
  unsigned width = 400, height = 300;
};

// Polls every 10 ms, for at most 5 s: the window manager acts on its own.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class X11DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
      GTEST_SKIP() << "no X display: run the tests under scripts/desktop-session.sh";
    x_ = XConnection::open();
    if (!x_->connected()) GTEST_SKIP() << "cannot open X display " << display;
    const bool managed = x_->with([](Display* d) {
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      const int status = XGetWindowProperty(
          d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
          XA_WINDOW, &type, &format, &count, &after, &data);
      const bool found = status == Success && data && count == 1;
      if (data) XFree(data);
      return found;
    });
    if (!managed) GTEST_SKIP() << "no EWMH window manager on " << display;
  }

  void TearDown() override {
    if (x_ && x_->connected()) {
      x_->with([this](Display* d) {
        for (Window w : windows_) XDestroyWindow(d, w);
        XSync(d, False);
        return 0;
      });
    }
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // A process that only waits to be killed, to own windows.
  pid_t spawnOwner() { return spawn({"sleep", "600"}).value_or(-1); }

  // Starts a program found on PATH; absent when it cannot be started. It is
  // killed when the test ends.
  std::optional<pid_t> spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      return std::nullopt;
    children_.push_back(pid);
    return pid;
  }

  // The first listed window that pid owns, once there is one.
  std::optional<Window> waitForWindowOf(pid_t pid) {
    std::optional<Window> found;
    waitUntil(
        [&] {
          x_->with([&](Display* d) {
            for (Window w : stackingOrder(d, x_->atoms())) {
              const auto c = readClientWindow(d, x_->atoms(), w);
              if (c && c->pid == pid && c->viewable) found = w;
            }
            return 0;
          });
          return found.has_value();
        },
        std::chrono::seconds(20));
    return found;
  }

  // Creates and maps the window, then waits until the window manager lists
  // it and shows it.
  Window createWindow(const WindowOptions& options) {
    const Window w = x_->with([&](Display* d) {
      const Window root = DefaultRootWindow(d);
      const Window window =
          XCreateSimpleWindow(d, root, options.x, options.y, options.width, options.height, 0, 0,
                              WhitePixel(d, DefaultScreen(d)));
      const std::string wmClass = options.instance + '\0' + options.wmClass + '\0';
      XChangeProperty(d, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(wmClass.data()),
                      static_cast<int>(wmClass.size()));
      if (options.pid) {
        const long pid = *options.pid;
        XChangeProperty(d, window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
      }
      if (options.gtkApplicationId) {
        XChangeProperty(d, window, XInternAtom(d, "_GTK_APPLICATION_ID", False),
                        XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(options.gtkApplicationId->data()),
                        static_cast<int>(options.gtkApplicationId->size()));
      }
      if (options.type) {
        const Atom type = XInternAtom(d, options.type, False);
        XChangeProperty(d, window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
      }
      // A user time of 0 asks the window manager not to focus the window when
      // it appears: focus moves only when a test activates a window.
      const long userTime = 0;
      XChangeProperty(d, window, XInternAtom(d, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(&userTime), 1);
      XMapWindow(d, window);
      XFlush(d);
      return window;
    });
    windows_.push_back(w);
    // Generous: a window manager just started on a busy machine can take a
    // few seconds over its first window.
    EXPECT_TRUE(waitUntil([&] { return isListed(w) && isViewable(w); }, std::chrono::seconds(20)))
        << "the window manager did not show window " << w;
    return w;
  }

  static bool waitFor(const std::function<bool()>& condition) { return waitUntil(condition); }

  bool isListed(Window w) {
    return x_->with([&](Display* d) {
      for (Window listed : stackingOrder(d, x_->atoms()))
        if (listed == w) return true;
      return false;
    });
  }

  bool isHiddenAndUnmapped(Window w) {
    return x_->with([&](Display* d) {
      const auto c = readClientWindow(d, x_->atoms(), w);
      return c && !c->viewable && c->hidden;
    });
  }

  bool isViewable(Window w) {
    return x_->with([&](Display* d) {
      const auto c = readClientWindow(d, x_->atoms(), w);
      return c && c->viewable && !c->hidden;
    });
  }

  std::optional<Window> active() {
    return x_->with([&](Display* d) { return activeWindow(d, x_->atoms()); });
  }

  // Asks the window manager to activate the window, as a pager would, and
  // waits until it is active.
  void activateAndWait(Window w) {
    x_->with([&](Display* d) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = w;
      event.xclient.message_type = x_->atoms().activeWindow;
      event.xclient.format = 32;
      event.xclient.data.l[0] = 2;
      XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
                 &event);
      XFlush(d);
      return 0;
    });
    ASSERT_TRUE(waitFor([&] { return active() == w; })) << "window " << w << " never active";
  }

  // The user clicks the window through the core pointer: at (x, y) inside
  // it, or its middle; twice for a double click.
  void userClick(Window w, std::optional<std::pair<int, int>> at = std::nullopt, int clicks = 1) {
    x_->with([&](Display* d) {
      XWindowAttributes a{};
      XGetWindowAttributes(d, w, &a);
      const auto [inX, inY] = at.value_or(std::pair{a.width / 2, a.height / 2});
      int x = 0, y = 0;
      Window child;
      XTranslateCoordinates(d, w, a.root, inX, inY, &x, &y, &child);
      XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
      for (int i = 0; i < clicks; ++i) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
        if (i + 1 < clicks) std::this_thread::sleep_for(std::chrono::milliseconds(60));
      }
      return 0;
    });
  }

  // The user types lower-case letters and spaces, through the core XTest
  // keyboard, paced as a person types.
  void userType(const std::string& text) {
    for (char c : text) {
      x_->with([&](Display* d) {
        const KeySym keysym = c == ' ' ? XK_space : c == '\n' ? XK_Return : static_cast<KeySym>(c);
        const KeyCode code = XKeysymToKeycode(d, keysym);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XSync(d, False);
        return 0;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }

  void minimize(Window w) {
    x_->with([&](Display* d) {
      // What a client sends to ask for its window to be minimized.
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = w;
      event.xclient.message_type = XInternAtom(d, "WM_CHANGE_STATE", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = 3;  // IconicState
      XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
                 &event);
      XFlush(d);
      return 0;
    });
    // The window manager marks the window hidden before it unmaps it: wait
    // for both.
    ASSERT_TRUE(waitFor([&] { return isHiddenAndUnmapped(w); }))
        << "window " << w << " not minimized";
  }

  // The frame the server reports: the window's origin in root coordinates
  // widened by the window manager's frame extents.
  std::vector<long> serverFrame(Window w) {
    return x_->with([&](Display* d) {
      XWindowAttributes a;
      XGetWindowAttributes(d, w, &a);
      int x = 0, y = 0;
      Window child;
      XTranslateCoordinates(d, w, a.root, 0, 0, &x, &y, &child);
      Atom type;
      int format;
      unsigned long count = 0, after;
      unsigned char* data = nullptr;
      long e[4] = {0, 0, 0, 0};
      if (XGetWindowProperty(d, w, x_->atoms().frameExtents, 0, 4, False, XA_CARDINAL, &type,
                             &format, &count, &after, &data) == Success &&
          data && count == 4) {
        for (int i = 0; i < 4; ++i) e[i] = reinterpret_cast<long*>(data)[i];
      }
      if (data) XFree(data);
      return std::vector<long>{x - e[0], y - e[2], a.width + e[0] + e[1], a.height + e[2] + e[3]};
    });
  }

  std::shared_ptr<XConnection> x_;

 private:
  std::vector<Window> windows_;
  std::vector<pid_t> children_;
};

}  // namespace mh::linux_backend::testing
