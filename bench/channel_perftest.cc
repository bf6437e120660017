// The channel's own work per command: cutting a line, intake into the queue,
// the drain and dispatch, and building an answer line.
#include <benchmark/benchmark.h>

#include "channel/line_protocol.h"
#include "channel/output.h"
#include "helper/helper.h"
#include "sim/model/desktop.h"

namespace mh {
namespace {

void BM_TokenizeAndVerb(benchmark::State& state) {
  const std::string line = "rect 12 5 aGVsbG8gd29ybGQ= 42";
  for (auto _ : state) {
    auto tokens = channel::tokenize(line);
    benchmark::DoNotOptimize(channel::verbOf(tokens[0]));
    benchmark::DoNotOptimize(channel::parseNumberToken(tokens[1]));
  }
}
BENCHMARK(BM_TokenizeAndVerb);

// One line read, queued, drained on the run loop and dispatched on the
// default desktop; an unknown verb shows the channel alone.
void BM_IntakeAndDispatch(benchmark::State& state, const char* line) {
  sim::Desktop desktop;
  helper::Helper helper(desktop.platform(), [](int) {});
  helper.state().output().setSinkForTesting([](std::string_view) {});
  for (auto _ : state) {
    helper.queue().intakeLine(line);
    desktop.mainRunLoop().runPending();
  }
}
BENCHMARK_CAPTURE(BM_IntakeAndDispatch, unknown_verb, "NOSUCH 42");
BENCHMARK_CAPTURE(BM_IntakeAndDispatch, fg, "FG 42");
BENCHMARK_CAPTURE(BM_IntakeAndDispatch, peek, "PEEK 42");

void BM_Respond(benchmark::State& state) {
  channel::Output output;
  output.setSinkForTesting([](std::string_view line) { benchmark::DoNotOptimize(line); });
  const std::string text = "aGVsbG8gd29ybGQ=";
  for (auto _ : state)
    output.respond("OK", "42", {text, "100", "200", "1", "TextEdit", "501", "1"});
}
BENCHMARK(BM_Respond);

}  // namespace
}  // namespace mh
