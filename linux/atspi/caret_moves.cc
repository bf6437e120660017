#include "linux/atspi/caret_moves.h"

#include <cstdlib>

namespace mh::atspi {

bool CaretMoves::focused(const Object& object, Clock::time_point at, bool ownEdit) {
  // Some toolkits take the focus away and give it back to the same object
  // when a keyboard appears: nothing moved.
  if (focus_ == object) return false;
  focus_ = object;
  offset_.reset();
  return !afterKey(at) && !ownEdit;
}

bool CaretMoves::moved(const Object& object, int offset, Clock::time_point at, bool ownEdit) {
  const bool explained = afterKey(at) || ownEdit;
  // Before any focus change is seen, the object a key moved the caret in is
  // the one the user types in.
  if (!focus_ && afterKey(at)) focus_ = object;
  if (focus_ != object) return false;
  const bool typingStep = offset_ && std::abs(offset - *offset_) <= kTypingStep;
  offset_ = offset;
  return !explained && !typingStep;
}

}  // namespace mh::atspi
