#include "linux/x_properties.h"

#include <X11/Xatom.h>

#include "text/unicode.h"

namespace mh::linux_backend {

namespace {

struct Property {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned char* data = nullptr;
  Property() = default;
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;
  ~Property() {
    if (data) XFree(data);
  }
};

// Reads at most 64 Ki units: another client's property can be any size.
bool readProperty(Display* d, Window w, Atom property, Atom type, Property& out) {
  unsigned long after = 0;
  const int status = XGetWindowProperty(d, w, property, 0, 1L << 16, False, type, &out.type,
                                        &out.format, &out.count, &after, &out.data);
  return status == Success && out.data != nullptr && out.type != None;
}

}  // namespace

std::optional<std::vector<unsigned long>> readLongs(Display* d, Window w, Atom property,
                                                    Atom type) {
  Property p;
  if (!readProperty(d, w, property, type, p) || p.format != 32) return std::nullopt;
  // Xlib hands format-32 data out as longs, whatever the width of long.
  const auto* values = reinterpret_cast<const unsigned long*>(p.data);
  return std::vector<unsigned long>(values, values + p.count);
}

std::optional<std::string> readText(Display* d, Window w, Atom property, Atom type) {
  Property p;
  if (!readProperty(d, w, property, type, p) || p.format != 8) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(p.data), p.count);
}

std::optional<std::pair<std::string, std::string>> readWmClass(Display* d, Window w) {
  const auto text = readText(d, w, XA_WM_CLASS, XA_STRING);
  if (!text) return std::nullopt;
  const size_t nul = text->find('\0');
  std::string instance = text->substr(0, nul);
  std::string cls;
  if (nul != std::string::npos) {
    cls = text->substr(nul + 1);
    if (const size_t end = cls.find('\0'); end != std::string::npos) cls.resize(end);
  }
  // WM_CLASS is a STRING: Latin-1 by definition.
  return std::make_pair(text::latin1ToUtf8(instance), text::latin1ToUtf8(cls));
}

Window focusedWindowWhere(Display* d, const std::function<bool(Window)>& found) {
  Window w = None;
  int revert = 0;
  XGetInputFocus(d, &w, &revert);
  for (int depth = 0; depth < 16 && w != None && w != PointerRoot; ++depth) {
    if (found(w)) return w;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root) break;
    w = parent;
  }
  return None;
}

}  // namespace mh::linux_backend
