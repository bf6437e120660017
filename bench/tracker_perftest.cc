// The typed-word tracker's work per event, on its own thread's path: typing,
// spaces and deletes, and typing on at the word's length cap.
#include <benchmark/benchmark.h>

#include "platform/events.h"
#include "tracker/typed_word_tracker.h"

namespace mh {
namespace {

platform::Event key(uint16_t code, std::u16string text) {
  platform::Event e;
  e.type = platform::kEventKeyDown;
  e.keyCode = code;
  e.unicode = std::move(text);
  return e;
}

void BM_TrackerTyping(benchmark::State& state) {
  tracker::TypedWordTracker tracker;
  const platform::Event events[] = {key(0, u"h"),  key(14, u"e"), key(37, u"l"), key(37, u"l"),
                                    key(31, u"o"), key(51, u""),  key(31, u"o"), key(49, u" ")};
  size_t i = 0;
  for (auto _ : state) {
    tracker.handle(platform::kEventKeyDown, events[i]);
    i = (i + 1) % std::size(events);
  }
}
BENCHMARK(BM_TrackerTyping);

void BM_TrackerAtWordCap(benchmark::State& state) {
  tracker::TypedWordTracker tracker;
  const platform::Event letter = key(0, u"e\u0301");
  for (int64_t k = 0; k < tracker::TypedWordTracker::kMaxWordCharacters; ++k)
    tracker.handle(platform::kEventKeyDown, letter);
  for (auto _ : state) tracker.handle(platform::kEventKeyDown, letter);
}
BENCHMARK(BM_TrackerAtWordCap);

}  // namespace
}  // namespace mh
