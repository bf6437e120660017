#include "text/graphemes.h"

#include <unicode/ubrk.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace mh::text {

namespace {

// Code point boundaries, for when the break rules cannot be loaded.
int64_t codePointAtOrBefore(std::u16string_view text, int64_t offset) {
  if (offset > 0 && offset < static_cast<int64_t>(text.size()) && U16_IS_TRAIL(text[offset]) &&
      U16_IS_LEAD(text[offset - 1]))
    --offset;
  return offset;
}

}  // namespace

Graphemes::Graphemes() {
  UErrorCode status = U_ZERO_ERROR;
  breaks_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  if (U_FAILURE(status)) breaks_ = nullptr;
}

Graphemes::~Graphemes() {
  if (breaks_) ubrk_close(breaks_);
}

bool Graphemes::setText(std::u16string_view text) {
  if (!breaks_) return false;
  UErrorCode status = U_ZERO_ERROR;
  ubrk_setText(breaks_, reinterpret_cast<const UChar*>(text.data()),
               static_cast<int32_t>(text.size()), &status);
  return U_SUCCESS(status);
}

int64_t Graphemes::count(std::u16string_view text) {
  int64_t n = 0;
  if (!setText(text)) {
    for (size_t i = 0; i < text.size(); ++i)
      n += !(i > 0 && U16_IS_TRAIL(text[i]) && U16_IS_LEAD(text[i - 1]));
    return n;
  }
  ubrk_first(breaks_);
  while (ubrk_next(breaks_) != UBRK_DONE) ++n;
  return n;
}

// Walks from the start: ICU's preceding() snaps an offset inside a pair back
// to the pair's start first, and so skips the boundary there.
int64_t Graphemes::boundaryAtOrBefore(std::u16string_view text, int64_t offset) {
  offset = std::clamp<int64_t>(offset, 0, static_cast<int64_t>(text.size()));
  if (!setText(text)) return codePointAtOrBefore(text, offset);
  int64_t last = ubrk_first(breaks_);
  for (int32_t at = ubrk_next(breaks_); at != UBRK_DONE && at <= offset; at = ubrk_next(breaks_))
    last = at;
  return last;
}

int64_t Graphemes::boundaryBefore(std::u16string_view text, int64_t offset) {
  offset = std::min<int64_t>(offset, static_cast<int64_t>(text.size()));
  return offset <= 0 ? 0 : boundaryAtOrBefore(text, offset - 1);
}

int64_t Graphemes::endOfFirst(std::u16string_view text, int64_t n) {
  const auto size = static_cast<int64_t>(text.size());
  if (n <= 0) return 0;
  if (!setText(text)) {
    int64_t at = 0;
    for (int64_t i = 0; i < n && at < size; ++i)
      at += (at + 1 < size && U16_IS_LEAD(text[at]) && U16_IS_TRAIL(text[at + 1])) ? 2 : 1;
    return at;
  }
  int32_t at = ubrk_first(breaks_);
  for (int64_t i = 0; i < n; ++i) {
    const int32_t next = ubrk_next(breaks_);
    if (next == UBRK_DONE) return size;
    at = next;
  }
  return at;
}

}  // namespace mh::text
