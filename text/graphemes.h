// Grapheme clusters, the characters a user sees, over UTF-16 text: where text
// may be cut without leaving half a character behind. Offsets count UTF-16
// units. Without ICU's break rules, code points stand in for clusters.
#pragma once

#include <cstdint>
#include <string_view>

struct UBreakIterator;

namespace mh::text {

class Graphemes {
 public:
  Graphemes();
  ~Graphemes();
  Graphemes(const Graphemes&) = delete;
  Graphemes& operator=(const Graphemes&) = delete;

  int64_t count(std::u16string_view text);
  // The last boundary at or before offset (0 at least, text.size() at most).
  int64_t boundaryAtOrBefore(std::u16string_view text, int64_t offset);
  // The last boundary before offset; 0 when there is none.
  int64_t boundaryBefore(std::u16string_view text, int64_t offset);
  // Where the first n clusters end (text.size() when it holds fewer).
  int64_t endOfFirst(std::u16string_view text, int64_t n);

 private:
  bool setText(std::u16string_view text);
  UBreakIterator* breaks_ = nullptr;
};

}  // namespace mh::text
