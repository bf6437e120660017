#include "office/word_current_word.h"

#include "ax/elements.h"
#include "ax/text_queries.h"
#include "office/script_cache.h"
#include "office/script_run.h"
#include "office/script_texts.h"
#include "office/word_caret_geometry.h"
#include "text/trailing_word.h"

namespace mh::office {

namespace {

// The top of the focused element's frame, when there is one.
std::optional<double> focusedElementTop(platform::Platform& p, State& s) {
  const platform::AxElement element = ax::focusedElement(p, s);
  if (!element) return std::nullopt;
  const auto frame = ax::elementFrame(p, element);
  if (!frame) return std::nullopt;
  return frame->minY();
}

std::optional<std::pair<std::string, std::string>> caretPosition(
    platform::Platform& p, State& s, const std::optional<platform::Rect>& caretRect) {
  if (const auto anchor = wordCaretAnchor(p, s))
    return std::pair{std::to_string(anchor->first), std::to_string(anchor->second)};
  if (caretRect && !caretRect->isEmpty()) return pointTexts(caretRect->maxX(), caretRect->maxY());
  const auto mouse = p.events.currentMouseLocation();
  if (!mouse) return std::nullopt;
  return pointTexts(mouse->x, mouse->y + 24);
}

}  // namespace

std::optional<CurrentWordResult> wordCurrentWord(platform::Platform& p, State& s,
                                                 std::optional<platform::Rect> caretRect,
                                                 bool allowSingleTrailingSpace) {
  platform::Script* script = cachedScript(p, s.scripts().wordPrefixScript, wordPrefixSource);
  if (!script) return std::nullopt;
  const auto prefix = answerText(runScript(*script, "Word current-word read failed: "));
  if (!prefix) return std::nullopt;
  const auto word = text::extractTrailingWord(*prefix, allowSingleTrailingSpace);
  if (!word) return std::nullopt;
  if (allowSingleTrailingSpace) return makeCurrentWordResult(*word);
  auto position = caretPosition(p, s, caretRect);
  if (!position) return std::nullopt;
  return makeCurrentWordResult(*word, std::move(position->first), std::move(position->second));
}

std::optional<std::pair<int64_t, int64_t>> wordCaretAnchor(platform::Platform& p, State& s) {
  platform::Script* script =
      cachedScript(p, s.scripts().wordCaretGeometryScript, wordCaretGeometrySource);
  if (!script) return std::nullopt;
  const auto answer = answerText(runScript(*script, "Word caret geometry read failed: "));
  if (!answer) return std::nullopt;
  const auto geometry = parseWordCaretGeometry(*answer);
  if (!geometry) return std::nullopt;
  return caretAnchorFromGeometry(*geometry, [&p, &s] { return focusedElementTop(p, s); });
}

}  // namespace mh::office
