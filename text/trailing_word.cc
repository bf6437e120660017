#include "text/trailing_word.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace mh::text {

namespace {

// Any code point of the cluster, not only its first: a prepended mark such as
// U+0601 forms one cluster with the space after it.
bool holdsWhiteSpace(const icu::UnicodeString& u, int32_t from, int32_t to) {
  for (int32_t i = from; i < to; i = u.moveIndex32(i, 1))
    if (u_hasBinaryProperty(u.char32At(i), UCHAR_WHITE_SPACE)) return true;
  return false;
}

}  // namespace

std::optional<std::string> extractTrailingWord(std::string_view text,
                                               bool allowSingleTrailingSpace) {
  if (text.empty()) return std::nullopt;
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> clusters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return std::nullopt;
  clusters->setText(u);

  int32_t end = u.length();
  if (allowSingleTrailingSpace) {
    const int32_t last = clusters->preceding(end);
    // The cluster must be exactly the one space, not a space with marks.
    if (last != icu::BreakIterator::DONE && end - last == 1 &&
        (u.charAt(last) == 0x20 || u.charAt(last) == 0xA0))
      end = last;
  }
  int32_t start = end;
  while (start > 0) {
    const int32_t previous = clusters->preceding(start);
    if (previous == icu::BreakIterator::DONE) break;
    if (holdsWhiteSpace(u, previous, start)) break;
    start = previous;
  }
  if (start == end) return std::nullopt;
  std::string word;
  u.tempSubStringBetween(start, end).toUTF8String(word);
  return word;
}

}  // namespace mh::text
