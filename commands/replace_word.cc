#include "commands/replace_word.h"

#include <algorithm>
#include <cstdlib>

#include "apps/app_info.h"
#include "ax/elements.h"
#include "ax/text_queries.h"
#include "channel/line_protocol.h"
#include "channel/output.h"
#include "commands/caret_window.h"
#include "commands/replacement_text.h"
#include "input/activation.h"
#include "input/synthetic_keys.h"
#include "office/word_replace.h"
#include "text/graphemes.h"
#include "text/trailing_word.h"
#include "text/unicode.h"

namespace mh::commands {

namespace {

constexpr int64_t kWordTolerance = 6;
constexpr int64_t kTypingSettleMicros = 20'000;
// Read beyond the span so that a character it ends inside is seen whole.
constexpr int64_t kClusterSlack = 32;

void pressShiftLeft(platform::Platform& p, State& s, int64_t presses) {
  for (int64_t i = 0; i < presses; ++i)
    input::sendKey(p, s, input::kVK_LeftArrow, platform::kFlagShift);
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  return text::toLower(text).starts_with(text::toLower(prefix));
}

// What to select before the caret: units for the range, and Shift-Left
// presses for the same span, one per character.
struct Span {
  int64_t units = 0;
  int64_t presses = 0;
};

// The host's count, or the whole word before the caret when the replacement
// continues it and the lengths are close; then widened to whole characters,
// so that no half of a pair or a letter without its mark is left behind.
Span spanToReplace(platform::Platform& p, const platform::AxElement& element, int64_t caret,
                   int64_t count, const std::string& replacement) {
  if (caret <= 0) return {};
  const int64_t reach = std::max(kCaretWindowUnits, count + kWordTolerance + kClusterSlack);
  const int64_t from = caret > reach ? caret - reach : 0;
  const auto read = ax::stringForRange(p, element, from, caret - from);
  if (!read) return {count, count};
  const std::u16string before = text::toUtf16(*read);
  const auto length = static_cast<int64_t>(before.size());

  int64_t units = count;
  const int64_t window = std::min(length, caret - caretWindowStart(caret));
  if (const auto word = text::extractTrailingWord(
          text::toUtf8(std::u16string_view(before).substr(static_cast<size_t>(length - window))),
          false)) {
    const int64_t wordLength = text::utf16Length(*word);
    if (std::llabs(wordLength - units) <= kWordTolerance &&
        startsWithIgnoringCase(replacement, *word))
      units = wordLength;
  }
  // Offsets into a text of another length than asked for would be guesses.
  if (length != caret - from) return {units, units};
  text::Graphemes graphemes;
  const int64_t start = graphemes.boundaryAtOrBefore(before, length - std::min(units, length));
  return {length - start,
          graphemes.count(std::u16string_view(before).substr(static_cast<size_t>(start)))};
}

bool isOfficeOrIWork(platform::Platform& p, State& s, platform::Pid pid) {
  return apps::isWord(p, s, pid) || apps::isPowerPoint(p, s, pid) || apps::isOneNote(p, s, pid) ||
         apps::isIWork(p, s, pid);
}

}  // namespace

void handleReplaceWord(platform::Platform& p, State& s, const std::string& id, int64_t count,
                       const std::string& encodedText, const std::string& pidText) {
  const auto answer = [&](bool done) { s.output().respond("OK", id, {done ? "1" : "0"}); };
  const auto replacement = decodeReplacementText(encodedText);
  if (!replacement) return answer(false);
  const auto target = channel::parseTargetPidToken(pidText);
  if (!target) return answer(false);
  const platform::Pid pid = *target;

  // Every route replaces at most kMaxReplaceUnits: a count far beyond the
  // word must not wipe everything before the caret.
  const int64_t n = std::clamp<int64_t>(count, 0, kMaxReplaceUnits);

  if (office::replaceWordCurrentWord(p, s, n, encodedText, pid)) return answer(true);
  input::waitForMouseButtonRelease(p);
  if (!input::activateTarget(p, pid)) return answer(false);

  const platform::AxElement element = ax::focusedElement(p, s, pid);
  const auto range = element ? ax::selectedRange(p, element) : std::nullopt;
  if (range) {
    const int64_t caret = range->location;
    const Span span = spanToReplace(p, element, caret, n, *replacement);
    // caret - units cannot overflow for a positive caret and units >= 0.
    const int64_t start = caret > 0 ? std::max<int64_t>(caret - span.units, 0) : 0;
    const platform::Range select{start, caret - start};
    if (p.ax.setAttribute(element, "AXSelectedTextRange", select) != platform::kAxSuccess)
      pressShiftLeft(p, s, span.presses);
  } else {
    pressShiftLeft(p, s, n);
  }

  if (element && !isOfficeOrIWork(p, s, pid)) {
    const ax::StringAttr before = ax::copyStringAttr(p, element, "AXSelectedText");
    const std::string selected =
        before.error == platform::kAxSuccess ? before.value.value_or("") : std::string();
    if (!selected.empty() &&
        p.ax.setAttribute(element, "AXSelectedText", *replacement) == platform::kAxSuccess) {
      const ax::StringAttr after = ax::copyStringAttr(p, element, "AXSelectedText");
      const std::string now =
          after.error == platform::kAxSuccess ? after.value.value_or("") : std::string();
      if (now != selected) return answer(true);
    }
  }
  p.clock.sleepMicros(kTypingSettleMicros);
  input::typeUnicode(p, s, *replacement);
  answer(true);
}

}  // namespace mh::commands
