#include "commands/word.h"

#include <algorithm>
#include <optional>

#include "apps/app_info.h"
#include "ax/elements.h"
#include "ax/text_queries.h"
#include "channel/output.h"
#include "commands/caret_window.h"
#include "office/onenote_word.h"
#include "office/powerpoint_word.h"
#include "office/word_current_word.h"
#include "text/base64.h"
#include "text/coordinates.h"
#include "text/trailing_word.h"
#include "text/unicode.h"
#include "webarea/web_area_word.h"

namespace mh::commands {

namespace {

class WordAnswer {
 public:
  WordAnswer(channel::Output& output, const std::string& id, std::string token, platform::Pid pid)
      : output_(output), id_(id), token_(std::move(token)), pid_(std::to_string(pid)) {}

  void none() const { output_.respond("W", id_, {"", "", "", "0", token_, pid_}); }
  void list(const office::CurrentWordResult& r) const {
    output_.respond("W", id_, {r[0], r[1], r[2], r[3], token_, pid_});
  }
  // x and y are the right and bottom edges of the rectangle, when there is one.
  void word(const std::string& word, const std::optional<platform::Rect>& rect) const {
    std::string x, y;
    if (rect) {
      x = text::formatCoordinate(rect->maxX());
      y = text::formatCoordinate(rect->maxY());
    }
    output_.respond(
        "W", id_,
        {text::b64encode(word), x, y, std::to_string(text::utf16Length(word)), token_, pid_});
  }

 private:
  channel::Output& output_;
  const std::string& id_;
  const std::string token_;
  const std::string pid_;
};

std::optional<platform::Rect> characterBeforeCaretBounds(platform::Platform& p,
                                                         const platform::AxElement& element,
                                                         int64_t caret) {
  return ax::boundsForRange(p, element, characterBeforeCaret(caret), 1);
}

// Up to 64 units before the caret: through a range read, else clipped from
// the whole value. Absent when neither can be read.
std::optional<std::string> textBeforeCaret(platform::Platform& p,
                                           const platform::AxElement& element, int64_t caret) {
  const int64_t from = caretWindowStart(caret);
  const int64_t to = std::max<int64_t>(caret, 0);
  if (from >= to) return std::string();
  if (auto text = ax::stringForRange(p, element, from, to - from)) return text;
  const ax::StringAttr value = ax::copyStringAttr(p, element, "AXValue");
  if (value.error != platform::kAxSuccess || !value.value) return std::nullopt;
  const int64_t end = std::min(text::utf16Length(*value.value), to);
  const int64_t begin = caretWindowStart(end);
  return text::utf16Slice(*value.value, begin, end - begin);
}

}  // namespace

void handleWord(platform::Platform& p, State& s, const std::string& id,
                bool allowSingleTrailingSpace) {
  const bool prev = allowSingleTrailingSpace;
  // Named, not a structured binding: clang 14 (the fuzz build) cannot capture
  // those in lambdas.
  const apps::FrontApp front = apps::frontApp(p, s);
  const std::string& token = front.token;
  const platform::Pid pid = front.pid;
  const WordAnswer answer(s.output(), id, token, pid);

  const auto adapterChain = [&](std::optional<platform::Rect> caretRect) {
    if (apps::isPowerPoint(p, s, pid)) {
      if (auto r = office::powerPointCurrentWord(p, s, prev)) return answer.list(*r);
    }
    if (apps::isWord(p, s, pid)) {
      if (auto r = office::wordCurrentWord(p, s, caretRect, prev)) return answer.list(*r);
    }
    if (apps::isOneNote(p, s, pid) || apps::isIWork(p, s, pid)) {
      if (auto r = office::oneNoteCurrentWord(p, s, pid, prev)) return answer.list(*r);
    }
    answer.none();
  };

  if (apps::browserTokens().count(token)) return answer.none();
  if (apps::isOneNote(p, s, pid)) {
    if (auto r = office::oneNoteCurrentWord(p, s, pid, prev)) return answer.list(*r);
    return answer.none();
  }
  const platform::AxElement element = ax::focusedElement(p, s, pid);
  if (!element) return adapterChain(std::nullopt);

  const auto range = ax::selectedRange(p, element);
  if (range && range->length == 0) {
    const int64_t caret = range->location;
    if (const auto text = textBeforeCaret(p, element, caret)) {
      if (auto word = text::extractTrailingWord(*text, prev)) {
        return answer.word(*word,
                           prev ? std::nullopt : characterBeforeCaretBounds(p, element, caret));
      }
      return adapterChain(prev ? std::nullopt : characterBeforeCaretBounds(p, element, caret));
    }
  }

  // A real selection, unreadable text, or no range at all.
  if (!apps::isWord(p, s, pid) && !apps::isPowerPoint(p, s, pid)) {
    if (auto web = webarea::webAreaCurrentWord(p, element, prev)) {
      return answer.word(web->word, prev ? std::nullopt : web->rect);
    }
  }
  std::optional<platform::Rect> caretRect;
  if (!prev) {
    if (const auto again = ax::selectedRange(p, element))
      caretRect = characterBeforeCaretBounds(p, element, again->location);
  }
  adapterChain(caretRect);
}

}  // namespace mh::commands
