// Which caret moves and focus changes, as applications report them on the
// accessibility bus, end the word the user is typing. Where no client may
// hear another's mouse (Wayland), a click shows only as the caret or the
// focus going somewhere no key sent it. Typing moves the caret too, so a move
// soon after a forwarded key press, or one character's worth in the object
// the user types in, is the key's. Only the focused object counts: a
// terminal printing in the background moves its caret all the time.
// Pure rules, on the tap's thread only.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace mh::atspi {

class CaretMoves {
 public:
  using Clock = std::chrono::steady_clock;
  // How long after a forwarded press a move is still that key's doing:
  // applications report a key's move within a few milliseconds (GTK, Qt,
  // LibreOffice); a late one of a typed character is one step anyway.
  static constexpr std::chrono::milliseconds kKeyExplains{250};
  // The most a typed character or BackSpace moves a caret (two UTF-16 units
  // where a toolkit counts them).
  static constexpr int kTypingStep = 2;

  struct Object {
    std::string bus;   // the application's unique name
    std::string path;  // the object's path in it
    bool operator==(const Object&) const = default;
  };

  // Any forwarded press, the user's or the helper's.
  void keyPressed(Clock::time_point at) { lastPress_ = at; }
  // Whether the focus arriving at `object` ends the word. `ownEdit`: the
  // helper itself wrote through the bus just now.
  bool focused(const Object& object, Clock::time_point at, bool ownEdit);
  // Whether the caret moving to `offset` in `object` ends the word.
  bool moved(const Object& object, int offset, Clock::time_point at, bool ownEdit);

 private:
  bool afterKey(Clock::time_point at) const {
    return lastPress_ && at - *lastPress_ <= kKeyExplains;
  }

  std::optional<Clock::time_point> lastPress_;
  std::optional<Object> focus_;
  std::optional<int> offset_;  // the caret's last offset in focus_
};

}  // namespace mh::atspi
