// The trailing-word rule on a short text and on a long one whose word is at
// the end: the cost should follow the word, not the text.
#include <benchmark/benchmark.h>

#include <string>

#include "text/trailing_word.h"

namespace mh {
namespace {

void BM_TrailingWord(benchmark::State& state) {
  std::string text;
  while (text.size() < static_cast<size_t>(state.range(0))) text += "caf\xC3\xA9 brown ";
  text += "jump\xF0\x9F\x91\x8D";
  const bool allowSpace = state.range(1) != 0;
  if (allowSpace) text += " ";
  for (auto _ : state) benchmark::DoNotOptimize(text::extractTrailingWord(text, allowSpace));
}
BENCHMARK(BM_TrailingWord)->Args({32, 0})->Args({32, 1})->Args({4000, 0});

}  // namespace
}  // namespace mh
