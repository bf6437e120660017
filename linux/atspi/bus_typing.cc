#include "linux/atspi/bus_typing.h"

#include <unicode/ustring.h>

#include <cstdlib>

namespace mh::atspi {

BusTyping::Seen BusTyping::focused(const Object& object, Clock::time_point at, bool ownEdit) {
  // Some toolkits take the focus away and give it back to the same object
  // when a keyboard appears: nothing moved.
  if (focus_ == object) return {};
  focus_ = object;
  offset_.reset();
  return afterKey(at) || ownEdit ? Seen{} : ends();
}

BusTyping::Seen BusTyping::moved(const Object& object, int offset, Clock::time_point at,
                                 bool ownEdit) {
  const bool explained = afterKey(at) || ownEdit;
  // Before any focus change is seen, the object a key moved the caret in is
  // the one the user types in.
  if (!focus_ && afterKey(at)) focus_ = object;
  if (focus_ != object) return {};
  const bool typingStep = offset_ && std::abs(offset - *offset_) <= kTypingStep;
  offset_ = offset;
  return explained || typingStep ? Seen{} : ends();
}

BusTyping::Seen BusTyping::inserted(const Object& object, int start, int length,
                                    std::u16string_view text, Clock::time_point at, bool ownEdit) {
  if (focus_ != object) return {};
  // Where the caret stands is not known right after the focus came: the
  // text is taken for typed there.
  const bool atCaret = !offset_ || *offset_ == start;
  offset_ = start + length;
  // A forwarded key has told the tracker already.
  if (afterKey(at) || ownEdit) return {};
  const auto characters = static_cast<size_t>(u_countChar32(
      reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size())));
  if (!atCaret || text.empty() || length <= 0 || static_cast<size_t>(length) > kMaxTypedRun ||
      characters > kMaxTypedRun)
    return ends();
  return {Seen::kTyped, std::u16string(text)};
}

BusTyping::Seen BusTyping::deleted(const Object& object, int start, int length,
                                   Clock::time_point at, bool ownEdit) {
  if (focus_ != object) return {};
  const bool backSpace = offset_ && *offset_ - length == start && length <= kTypingStep;
  offset_ = start;
  if (afterKey(at) || ownEdit) return {};
  // A selection typed over, cut, or a character deleted forward.
  return backSpace ? Seen{Seen::kBackSpace, {}} : ends();
}

}  // namespace mh::atspi
