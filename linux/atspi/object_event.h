// The object events the key tap follows besides keys: an object's caret
// moving, an object taking or losing the focus, and text arriving in an
// object or leaving it, as applications emit them on the accessibility bus.
// Pure reading: no bus needed.
#pragma once

#include <optional>
#include <string>

struct DBusMessage;

namespace mh::atspi {

struct ObjectEvent {
  enum Kind { kCaretMoved, kFocus, kTextInserted, kTextDeleted };
  Kind kind = kCaretMoved;
  std::string bus;   // the sender's unique name
  std::string path;  // the object's path
  // The caret's offset; 1 when the focus arrives, 0 when it goes; where text
  // arrives or leaves.
  int detail = 0;
  int length = 0;  // of the text that arrives or leaves
  // UTF-8: the text that arrives, its first kTextKept bytes at most (cut
  // between characters): what typing brings is short, a paste may be huge.
  std::string text;
  static constexpr size_t kTextKept = 256;
};

// Absent for any other message.
std::optional<ObjectEvent> readObjectEvent(DBusMessage* message);

}  // namespace mh::atspi
