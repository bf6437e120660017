#include "office/powerpoint_word.h"

#include <algorithm>

#include "ax/elements.h"
#include "ax/text_queries.h"
#include "office/office_numbers.h"
#include "office/script_cache.h"
#include "office/script_run.h"
#include "office/script_texts.h"
#include "text/coordinates.h"
#include "text/trailing_word.h"
#include "text/unicode.h"

namespace mh::office {

namespace {

// Line feeds, vertical tabs and carriage returns; each is one byte in UTF-8.
int64_t countLineBreaks(std::string_view text) {
  return std::count_if(text.begin(), text.end(),
                       [](char c) { return c == '\n' || c == '\v' || c == '\r'; });
}

}  // namespace

std::optional<std::pair<int64_t, int64_t>> powerPointCaretPoint(const PowerPointShapeGeometry& g,
                                                                int64_t lineBreaks,
                                                                const platform::Rect& frame) {
  const double scale = g.zoom / 100;
  const double slideLeft = frame.midX() - scale * g.slideWidth * 0.5;
  const double x = g.left * scale + slideLeft;
  const double y = (g.top + (static_cast<double>(lineBreaks) + 1) * (g.fontSize * 1.2)) * scale +
                   (frame.midY() + g.slideWidth * (-9) * 0.0625 * scale * 0.5);
  const auto rx = text::roundCoordinate(x);
  const auto ry = text::roundCoordinate(y);
  if (!rx || !ry) return std::nullopt;
  return std::pair{*rx, *ry};
}

std::optional<CurrentWordResult> powerPointCurrentWord(platform::Platform& p, State& s,
                                                       bool allowSingleTrailingSpace) {
  platform::Script* script = cachedScript(p, s.scripts().pptWordScript, pptWordSource);
  if (!script) return std::nullopt;
  const auto answer = answerText(runScript(*script, {}));
  if (!answer) return std::nullopt;
  const auto pieces = splitAnswer(*answer);
  if (pieces.size() < 7) return std::nullopt;
  const auto caret = parseDecimalInteger(pieces[0]);
  if (!caret) return std::nullopt;
  PowerPointShapeGeometry geometry;
  double* const fields[] = {&geometry.left, &geometry.top, &geometry.fontSize, &geometry.zoom,
                            &geometry.slideWidth};
  for (size_t i = 0; i < std::size(fields); ++i) {
    const auto value = asDouble(pieces[i + 1]);
    if (!value) return std::nullopt;
    *fields[i] = *value;
  }
  // The shape's text is the rest of the answer, separators and all.
  const std::string_view fullText =
      std::string_view(*answer).substr(static_cast<size_t>(pieces[6].data() - answer->data()));
  // The caret counts from 1; compared before subtracting, so no value overflows.
  const int64_t before = *caret > 1 ? *caret - 1 : 0;
  const std::string prefix =
      text::utf16Slice(fullText, 0, std::min(text::utf16Length(fullText), before));
  const auto word = text::extractTrailingWord(prefix, allowSingleTrailingSpace);
  if (!word) return std::nullopt;
  if (allowSingleTrailingSpace) return makeCurrentWordResult(*word);
  const platform::AxElement element = ax::focusedElement(p, s);
  const auto frame = element ? ax::elementFrame(p, element) : std::nullopt;
  if (!frame) return makeCurrentWordResult(*word);
  const auto point = powerPointCaretPoint(geometry, countLineBreaks(prefix), *frame);
  if (!point) return makeCurrentWordResult(*word);
  return makeCurrentWordResult(*word, std::to_string(point->first), std::to_string(point->second));
}

}  // namespace mh::office
