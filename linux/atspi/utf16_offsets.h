// Offsets in one text counted two ways: AT-SPI counts code points, the
// protocol counts UTF-16 code units. Only characters outside the Basic
// Multilingual Plane differ (two units, one code point).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace mh::atspi {

class Utf16Offsets {
 public:
  // Malformed UTF-8 counts one code point (and one unit) per bad byte.
  explicit Utf16Offsets(std::string_view utf8);
  // For a toolkit that counts UTF-16 units itself (Qt, LibreOffice): its
  // offsets are the protocol's, each "code point" here one unit.
  static Utf16Offsets countingUnits(std::string_view utf8);

  int64_t codePoints() const { return codePoints_; }
  int64_t units() const { return codePoints_ + static_cast<int64_t>(astral_.size()); }

  // The unit offset of a code-point offset; nothing outside [0, codePoints()].
  std::optional<int64_t> unitOf(int64_t codePoint) const;
  // The code-point offset of a unit offset; nothing outside [0, units()]. A
  // unit between the two halves of a pair rounds to the character's start,
  // or with roundUp to its end.
  std::optional<int64_t> codePointOf(int64_t unit, bool roundUp = false) const;

  // A unit range as a code-point range [start, end): the start rounds down
  // and the end up, so a range never splits a character; an empty range
  // stays empty, at the start of its character. Nothing when the
  // range is negative or reaches past the text.
  struct CodePointRange {
    int64_t start = 0;
    int64_t end = 0;
  };
  std::optional<CodePointRange> codePointRange(platform::Range units) const;
  // A code-point range [start, end) as a unit range; nothing outside the text.
  std::optional<platform::Range> unitRange(int64_t start, int64_t end) const;

 private:
  Utf16Offsets() = default;
  int64_t codePoints_ = 0;
  std::vector<int64_t> astral_;  // code-point offsets of the two-unit characters, ascending
};

}  // namespace mh::atspi
