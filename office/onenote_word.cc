#include "office/onenote_word.h"

#include "tracker/typed_word_tracker.h"

namespace mh::office {

std::optional<CurrentWordResult> oneNoteCurrentWord(platform::Platform& p, State& s, platform::Pid,
                                                    bool allowSingleTrailingSpace) {
  auto& tracker = s.tracker();
  if (allowSingleTrailingSpace) {
    const std::string word = tracker.lastCommitted();
    if (word.empty()) return std::nullopt;
    return makeCurrentWordResult(word);
  }
  // Copied under the tracker's lock; nothing below holds it.
  const auto [word, click] = tracker.current();
  if (word.empty()) return std::nullopt;
  const auto point = click ? click : p.events.currentMouseLocation();
  if (!point) return makeCurrentWordResult(word);
  auto texts = pointTexts(point->x, point->y + 24);
  if (!texts) return makeCurrentWordResult(word);
  return makeCurrentWordResult(word, std::move(texts->first), std::move(texts->second));
}

}  // namespace mh::office
