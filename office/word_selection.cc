#include "office/word_selection.h"

#include "apps/app_info.h"
#include "office/office_numbers.h"
#include "office/script_cache.h"
#include "office/script_run.h"
#include "office/script_texts.h"

namespace mh::office {

std::optional<WordSelection> wordSelection(platform::Platform& p, State& s, platform::Pid pid) {
  if (pid <= 0 || !apps::isWord(p, s, pid)) return std::nullopt;
  platform::Script* script = cachedScript(p, s.scripts().wordSelectionScript, wordSelectionSource);
  if (!script) return std::nullopt;
  const auto answer = answerText(runScript(*script, "Word selection read failed: "));
  if (!answer) return std::nullopt;
  const auto pieces = splitAnswer(*answer);
  if (pieces.size() >= 2) {
    // The selected text is all after the first separator, its own included.
    if (const auto start = parseDecimalInteger(pieces[0]))
      return WordSelection{answer->substr(pieces[0].size() + 1), *start};
  }
  return WordSelection{*answer, 0};
}

bool selectWordRange(platform::Platform& p, platform::Range range) {
  if (range.location < 0 || range.length <= 0) return false;
  int64_t end = 0;
  if (__builtin_add_overflow(range.location, range.length, &end)) return false;
  auto script = p.scripting.create(wordRangeSource(range.location, end));
  if (!script) return false;
  const auto answer = answerText(runScript(*script, "Word range selection failed: "));
  return answer && *answer == std::to_string(range.location) + ":" + std::to_string(end);
}

}  // namespace mh::office
