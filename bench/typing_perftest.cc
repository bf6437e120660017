// typeUnicode of 1000 UTF-16 units into the simulated front application, in
// virtual time: the pauses cost nothing, the event work is what is measured.
#include <benchmark/benchmark.h>

#include "input/synthetic_keys.h"
#include "sim/model/ax_builder.h"
#include "sim/model/desktop.h"
#include "state/state.h"

namespace mh {
namespace {

void BM_TypeUnicode1000(benchmark::State& state) {
  sim::Desktop desktop;
  mh::State helperState;
  sim::AxBuilder ax(desktop);
  const sim::AxNode field = ax.app(701).window("Editor").textArea("").focus();
  {
    std::lock_guard lock(desktop.mutex);
    desktop.model.apps.activePid = 701;
  }
  std::string text;
  while (text.size() < 1000) text += "typed text ";
  text.resize(1000);
  for (auto _ : state) {
    input::typeUnicode(desktop.platform(), helperState, text);
    state.PauseTiming();
    field.text("");  // so the text stays short
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypeUnicode1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mh
