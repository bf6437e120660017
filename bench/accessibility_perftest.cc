// The bounded tree searches on the simulator: the Chromium walk over 4000
// elements and the 300-element window search for a web area, each finding
// nothing (their worst case).
#include <benchmark/benchmark.h>

#include "sim/model/ax_builder.h"
#include "sim/model/desktop.h"
#include "state/state.h"
#include "webarea/web_area_selection.h"

namespace mh {
namespace {

constexpr platform::Pid kPid = 601;

// A window with `groups` groups of `perGroup` static texts each.
void buildWideTree(sim::Desktop& desktop, int groups, int perGroup) {
  sim::AxBuilder ax(desktop);
  const sim::AxApp app = ax.app(kPid);
  const sim::AxNode window = app.window("Wide");
  for (int g = 0; g < groups; ++g) {
    const sim::AxNode group = window.child("AXGroup");
    for (int k = 0; k < perGroup; ++k) group.child("AXStaticText");
  }
  std::lock_guard lock(desktop.mutex);
  desktop.model.apps.activePid = kPid;
}

void BM_ChromiumWalk4000(benchmark::State& state) {
  sim::Desktop desktop;
  buildWideTree(desktop, 40, 100);  // 4041 elements: the walk stops at 4000
  for (auto _ : state)
    benchmark::DoNotOptimize(webarea::chromiumSelection(desktop.platform(), kPid, 600));
}
BENCHMARK(BM_ChromiumWalk4000)->Unit(benchmark::kMicrosecond);

void BM_WindowSearch300(benchmark::State& state) {
  sim::Desktop desktop;
  buildWideTree(desktop, 20, 20);  // containers all the way: every position is read
  mh::State helperState;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        webarea::webAreaSelection(desktop.platform(), helperState, kPid, true));
}
BENCHMARK(BM_WindowSearch300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mh
