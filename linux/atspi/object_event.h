// The object events the key tap follows besides keys: an object's caret
// moving, and an object taking or losing the focus, as applications emit
// them on the accessibility bus. Pure reading: no bus needed.
#pragma once

#include <optional>
#include <string>

struct DBusMessage;

namespace mh::atspi {

struct ObjectEvent {
  enum Kind { kCaretMoved, kFocus };
  Kind kind = kCaretMoved;
  std::string bus;   // the sender's unique name
  std::string path;  // the object's path
  int detail = 0;    // the caret's offset; 1 when the focus arrives, 0 when it goes
};

// Absent for any other message.
std::optional<ObjectEvent> readObjectEvent(DBusMessage* message);

}  // namespace mh::atspi
