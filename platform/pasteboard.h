// The general pasteboard: items with typed raw data, change count, plain-text
// read, clear and write. Interface and value types only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace mh::platform {

inline constexpr const char* kPasteboardTypeString = "public.utf8-plain-text";

// Types a writer adds to say its content is a secret or is not meant to stay
// (nspasteboard.org's markers; KDE's password-manager hint on X11).
inline constexpr const char* kPasteboardMarkerTypes[] = {
    "org.nspasteboard.ConcealedType",
    "org.nspasteboard.TransientType",
    "x-kde-passwordManagerHint",
};

// Ordered (type, raw bytes) pairs of one item. Bytes may hold anything.
using PasteboardItem = std::vector<std::pair<std::string, std::string>>;

class Pasteboard {
 public:
  virtual ~Pasteboard() = default;
  virtual int64_t changeCount() = 0;
  // Types of each item, in order. Absent when the call gives nothing.
  virtual std::optional<std::vector<std::vector<std::string>>> itemTypes() = 0;
  // Absent when that item has no readable data for the type (or is gone).
  virtual std::optional<std::string> dataForType(size_t item, const std::string& type) = 0;
  // The plain text of the first item that has one.
  virtual std::optional<std::string> plainText() = 0;
  // Returns the new change count.
  virtual int64_t clearContents() = 0;
  virtual bool writeItems(const std::vector<PasteboardItem>& items) = 0;
  // The text the application `owner` offers as its selection without any
  // key press (X11's PRIMARY selection), when it is that application's own
  // offer; absent where the desktop has no such offer.
  virtual std::optional<std::string> selectionOfferedBy(Pid /*owner*/) { return std::nullopt; }
  // The process that wrote the current content, where the platform can tell
  // (X11: the selection owner's client). Absent when it cannot.
  virtual std::optional<Pid> writerPid() = 0;
};

}  // namespace mh::platform
