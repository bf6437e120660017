#include "linux/atspi/utf16_offsets.h"

#include <algorithm>

namespace mh::atspi {

namespace {

// Length of the well-formed UTF-8 sequence at the start of bytes, 0 if none.
size_t sequenceLength(std::string_view bytes) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  size_t length = 0;
  uint32_t min = 0;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF)
    length = 2, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF)
    length = 3, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4)
    length = 4, min = 0x10000;
  else
    return 0;
  if (bytes.size() < length) return 0;
  uint32_t cp = b0 & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

Utf16Offsets Utf16Offsets::countingUnits(std::string_view utf8) {
  Utf16Offsets offsets;
  offsets.codePoints_ = Utf16Offsets(utf8).units();
  return offsets;
}

Utf16Offsets::Utf16Offsets(std::string_view utf8) {
  while (!utf8.empty()) {
    const size_t length = sequenceLength(utf8);
    if (length == 4) astral_.push_back(codePoints_);
    ++codePoints_;
    utf8.remove_prefix(length == 0 ? 1 : length);
  }
}

std::optional<int64_t> Utf16Offsets::unitOf(int64_t codePoint) const {
  if (codePoint < 0 || codePoint > codePoints_) return std::nullopt;
  const auto before = std::lower_bound(astral_.begin(), astral_.end(), codePoint) - astral_.begin();
  return codePoint + before;
}

std::optional<int64_t> Utf16Offsets::codePointOf(int64_t unit, bool roundUp) const {
  if (unit < 0 || unit > units()) return std::nullopt;
  // The k-th astral character (0-based) at code point c starts at unit c + k.
  int64_t before = 0;
  for (int64_t lo = 0, hi = static_cast<int64_t>(astral_.size()); lo < hi;) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (astral_[static_cast<size_t>(mid)] + mid < unit) {
      before = mid + 1;
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // `before` astral characters start before the unit; the last of them may
  // still cover it with its second half.
  if (before > 0) {
    const int64_t last = astral_[static_cast<size_t>(before - 1)];
    if (last + (before - 1) + 1 == unit) return roundUp ? last + 1 : last;
  }
  return unit - before;
}

std::optional<Utf16Offsets::CodePointRange> Utf16Offsets::codePointRange(
    platform::Range range) const {
  if (range.location < 0 || range.length < 0 || range.location > units() ||
      range.length > units() - range.location)
    return std::nullopt;
  const auto start = codePointOf(range.location);
  // A caret between the halves of a pair stays a caret, at the character's
  // start: widening it would select the character.
  const auto end = range.length == 0 ? start : codePointOf(range.location + range.length, true);
  if (!start || !end) return std::nullopt;
  return CodePointRange{*start, *end};
}

std::optional<platform::Range> Utf16Offsets::unitRange(int64_t start, int64_t end) const {
  if (start > end) std::swap(start, end);
  const auto from = unitOf(start);
  const auto to = unitOf(end);
  if (!from || !to) return std::nullopt;
  return platform::Range{*from, *to - *from};
}

}  // namespace mh::atspi
