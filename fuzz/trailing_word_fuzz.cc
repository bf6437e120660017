// The trailing-word rule on any text: a word found is a non-empty end of the
// text (or of the text without one final space when that is allowed), whole
// UTF-8, and holds no white space (a host replacing its length would delete
// the text before it).
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "text/trailing_word.h"
#include "text/unicode.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool holdsWhiteSpace(const std::string& utf8) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) return true;
  }
  return false;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool allowSpace = data[0] & 1;
  const std::string text =
      mh::text::sanitizeUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  const auto word = mh::text::extractTrailingWord(text, allowSpace);
  if (!word) return 0;
  check(!word->empty() && mh::text::isValidUtf8(*word));
  check(!holdsWhiteSpace(*word));
  std::string_view rest = text;
  if (allowSpace && !endsWith(rest, *word)) {
    if (endsWith(rest, " ")) {
      rest.remove_suffix(1);
    } else if (endsWith(rest, "\xC2\xA0")) {
      rest.remove_suffix(2);
    }
  }
  check(endsWith(rest, *word));
  return 0;
}
