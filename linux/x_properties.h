// Window property readers. Each is called with the connection's lock held;
// each answers nothing when the window has no such property or is gone.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mh::linux_backend {

// Format-32 values (CARDINAL, WINDOW, ATOM lists).
std::optional<std::vector<unsigned long>> readLongs(Display* d, Window w, Atom property, Atom type);
// Format-8 text of the given type, as stored.
std::optional<std::string> readText(Display* d, Window w, Atom property, Atom type);
// WM_CLASS as (instance, class).
std::optional<std::pair<std::string, std::string>> readWmClass(Display* d, Window w);

// From the window that holds the keyboard focus up towards its top-level
// (a client's own properties sit on its top-level, the focus is often on a
// child of it), the first window `found` accepts; None when none does.
Window focusedWindowWhere(Display* d, const std::function<bool(Window)>& found);

}  // namespace mh::linux_backend
