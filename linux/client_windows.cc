#include "linux/client_windows.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "linux/x_properties.h"

namespace mh::linux_backend {

namespace {

// Frame extents past this are nonsense from a broken client; ignored.
constexpr unsigned long kMaxExtent = 1 << 15;

std::vector<Window> rootChildren(Display* d) {
  Window root = DefaultRootWindow(d), parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return result;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, children[i], &attributes) && !attributes.override_redirect &&
        attributes.c_class == InputOutput)
      result.push_back(children[i]);
  }
  if (children) XFree(children);
  return result;
}

}  // namespace

std::vector<Window> stackingOrder(Display* d, const Atoms& a) {
  const Window root = DefaultRootWindow(d);
  for (Atom list : {a.clientListStacking, a.clientList}) {
    if (auto windows = readLongs(d, root, list, XA_WINDOW))
      return std::vector<Window>(windows->begin(), windows->end());
  }
  return rootChildren(d);
}

std::optional<ClientWindow> readClientWindow(Display* d, const Atoms& a, Window w) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, w, &attributes)) return std::nullopt;
  ClientWindow c;
  c.id = w;
  c.viewable = attributes.map_state == IsViewable;
  int x = 0, y = 0;
  Window child = None;
  if (!XTranslateCoordinates(d, w, attributes.root, 0, 0, &x, &y, &child)) return std::nullopt;
  double left = 0, right = 0, top = 0, bottom = 0;
  if (auto extents = readLongs(d, w, a.frameExtents, XA_CARDINAL);
      extents && extents->size() >= 4 &&
      std::all_of(extents->begin(), extents->begin() + 4,
                  [](unsigned long e) { return e <= kMaxExtent; })) {
    left = (*extents)[0];
    right = (*extents)[1];
    top = (*extents)[2];
    bottom = (*extents)[3];
  }
  c.frame = {x - left, y - top, attributes.width + left + right, attributes.height + top + bottom};
  if (auto pid = readLongs(d, w, a.wmPid, XA_CARDINAL); pid && !pid->empty()) {
    // Another client wrote it: only a value a pid can hold names an owner.
    if ((*pid)[0] > 0 &&
        (*pid)[0] <= static_cast<unsigned long>(std::numeric_limits<platform::Pid>::max()))
      c.pid = static_cast<platform::Pid>((*pid)[0]);
  }
  if (auto types = readLongs(d, w, a.wmWindowType, XA_ATOM); types && !types->empty())
    c.type = (*types)[0];
  if (auto states = readLongs(d, w, a.wmState, XA_ATOM))
    c.hidden = std::find(states->begin(), states->end(), a.wmStateHidden) != states->end();
  return c;
}

std::optional<Window> activeWindow(Display* d, const Atoms& a) {
  auto active = readLongs(d, DefaultRootWindow(d), a.activeWindow, XA_WINDOW);
  if (!active || active->empty() || (*active)[0] == None) return std::nullopt;
  return static_cast<Window>((*active)[0]);
}

}  // namespace mh::linux_backend
