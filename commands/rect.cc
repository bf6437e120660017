#include "commands/rect.h"

#include <algorithm>
#include <optional>

#include "apps/app_info.h"
#include "ax/pinned_selection.h"
#include "ax/range_rects.h"
#include "ax/text_queries.h"
#include "channel/output.h"
#include "office/word_selection.h"
#include "text/base64.h"
#include "text/coordinates.h"
#include "text/unicode.h"

namespace mh::commands {

namespace {

std::u16string withoutCarriageReturns(std::u16string s) {
  s.erase(std::remove(s.begin(), s.end(), u'\r'), s.end());
  return s;
}

// Where the host's piece sits in the pinned text: at (start, length) when the
// text there still matches (ignoring CR), else at the first occurrence of the
// expected text.
std::optional<platform::Range> locatePiece(const std::string& pinnedText, int64_t start,
                                           int64_t length, const std::string& expected) {
  const std::u16string pinned = text::toUtf16(pinnedText);
  const auto n = static_cast<int64_t>(pinned.size());
  // length >= 1 here, so n - length cannot overflow.
  if (start < 0 || start > n - length) return std::nullopt;
  if (expected.empty()) return platform::Range{start, length};
  const std::u16string wanted = text::toUtf16(expected);
  const std::u16string there =
      pinned.substr(static_cast<size_t>(start), static_cast<size_t>(length));
  if (withoutCarriageReturns(there) == withoutCarriageReturns(wanted))
    return platform::Range{start, length};
  const size_t found = pinned.find(wanted);
  if (found == std::u16string::npos) return std::nullopt;
  return platform::Range{static_cast<int64_t>(found), static_cast<int64_t>(wanted.size())};
}

std::optional<int64_t> checkedAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

std::string formatRects(const std::vector<platform::Rect>& rects) {
  std::string out;
  for (const platform::Rect& r : rects) {
    if (r.isEmpty() || !(r.width > 0) || !(r.height > 0)) continue;
    const auto x = text::roundCoordinate(r.x), y = text::roundCoordinate(r.y),
               w = text::roundCoordinate(r.width), h = text::roundCoordinate(r.height);
    if (!x || !y || !w || !h) continue;  // not representable: left out
    if (!out.empty()) out += '|';
    out += std::to_string(*x) + "," + std::to_string(*y) + "," + std::to_string(*w) + "," +
           std::to_string(*h);
  }
  return out;
}

}  // namespace

void handleRect(platform::Platform& p, State& s, const std::string& id, int64_t start,
                int64_t length, const std::string& encodedText) {
  auto answer = [&](const std::string& rects) {
    s.output().respond("RC", id, {rects, std::to_string(apps::frontApp(p, s).pid)});
  };
  auto& pin = s.pin();
  if (pin.pinnedPid < 1 || length < 1) return answer("");
  const std::string expected = text::b64decode(encodedText);
  const auto piece = locatePiece(pin.pinnedText, start, length, expected);
  if (!piece) return answer("");

  if (pin.pinnedWordStart) {
    // Word pins are shown by selecting the piece in the document itself.
    if (const auto location = checkedAdd(*pin.pinnedWordStart, piece->location)) {
      const platform::Range wanted{*location, piece->length};
      if (pin.selectedWordRange != wanted && office::selectWordRange(p, wanted))
        pin.selectedWordRange = wanted;
    }
    return answer("");
  }
  if (!pin.pinnedElement || !pin.pinnedRange) return answer("");
  const auto location = checkedAdd(pin.pinnedRange->location, piece->location);
  if (!location) return answer("");
  const platform::Range range{*location, piece->length};
  // The pinned copy may be stale: once the user has edited the text, the
  // piece's place would be drawn over other words.
  if (!expected.empty()) {
    const auto live = ax::stringForRange(p, pin.pinnedElement, range.location, range.length);
    if (live && withoutCarriageReturns(text::toUtf16(*live)) !=
                    withoutCarriageReturns(text::toUtf16(expected)))
      return answer("");
  }
  answer(formatRects(ax::rectsForRange(p, pin.pinnedElement, range)));
}

}  // namespace mh::commands
