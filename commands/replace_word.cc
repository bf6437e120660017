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
#include "text/trailing_word.h"
#include "text/unicode.h"

namespace mh::commands {

namespace {

constexpr int64_t kWordTolerance = 6;
constexpr int64_t kTypingSettleMicros = 20'000;

// The host replaces a word, not a book: more Shift-Left presses than this
// would only spend seconds of key events selecting text nobody asked about.
constexpr int64_t kMaxShiftLeftPresses = 512;

void pressShiftLeft(platform::Platform& p, State& s, int64_t count) {
  for (int64_t i = 0; i < std::min(count, kMaxShiftLeftPresses); ++i)
    input::sendKey(p, s, input::kVK_LeftArrow, platform::kFlagShift);
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  return text::toLower(text).starts_with(text::toLower(prefix));
}

// How many units before the caret to select: the host's count, or the whole
// word before the caret when the replacement continues it and the lengths
// are close.
int64_t unitsToReplace(platform::Platform& p, const platform::AxElement& element, int64_t caret,
                       int64_t count, const std::string& replacement) {
  int64_t units = std::max<int64_t>(count, 0);
  const int64_t from = caretWindowStart(caret);
  const int64_t to = std::max<int64_t>(caret, 0);
  if (from >= to) return units;
  const auto text = ax::stringForRange(p, element, from, to - from);
  if (!text) return units;
  const auto word = text::extractTrailingWord(*text, false);
  if (!word) return units;
  const int64_t length = text::utf16Length(*word);
  if (std::llabs(length - units) <= kWordTolerance && startsWithIgnoringCase(replacement, *word))
    units = length;
  return units;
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

  if (office::replaceWordCurrentWord(p, s, count, encodedText, pid)) return answer(true);
  input::waitForMouseButtonRelease(p);
  if (!input::activateTarget(p, pid)) return answer(false);

  const platform::AxElement element = ax::focusedElement(p, s, pid);
  const auto range = element ? ax::selectedRange(p, element) : std::nullopt;
  if (range) {
    const int64_t caret = range->location;
    const int64_t units = unitsToReplace(p, element, caret, count, *replacement);
    // caret - units cannot overflow for a positive caret and units >= 0.
    const int64_t start = caret > 0 ? std::max<int64_t>(caret - units, 0) : 0;
    const platform::Range select{start, caret - start};
    if (p.ax.setAttribute(element, "AXSelectedTextRange", select) != platform::kAxSuccess &&
        count > 0)
      pressShiftLeft(p, s, count);
  } else if (count > 0) {
    pressShiftLeft(p, s, count);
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
