#!/usr/bin/env bash
# Speed and memory evidence, in one run on an optimised build:
#   1. the helper against baselines built from this tree, timed over pipes
#      (round trips, a pipelined flood, start-up, memory, instructions);
#   2. micro-benchmarks of the hot rules (Google Benchmark);
#   3. on Linux, what a big web page costs in a real Chromium;
#   4. the load test with a million random lines.
#
#   scripts/bench.sh [--quick] [BUILD_DIR]        default build dir: build-bench
#
# docs/performance.md explains each figure and records the latest.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=()
dir=build-bench
for arg in "$@"; do
  case $arg in
    --quick) quick=(--quick) ;;
    *) dir=$arg ;;
  esac
done
scripts/install-deps.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMH_BENCH=ON >/dev/null
cmake --build "$dir" --target mh_bench_driver mh_microbench mh_tests

echo "== the helper against baselines" >&2
"$dir/bench/mh_bench_driver" "${quick[@]}"

echo "== micro-benchmarks" >&2
min_time=0.5
((${#quick[@]})) && min_time=0.05
"$dir/bench/mh_microbench" --benchmark_min_time="$min_time"

# Linux only, where the desktop backend is built.
if ninja -C "$dir" -t targets all | grep -q '^mh_atspi_bench:'; then
  echo "== a big web page in a real Chromium" >&2
  cmake --build "$dir" --target mh_atspi_bench
  scripts/desktop-session.sh "$dir/linux/atspi/mh_atspi_bench"
fi
if ninja -C "$dir" -t targets all | grep -q '^mh_real_apps_bench:'; then
  echo "== each read verb's round trip in real editors" >&2
  cmake --build "$dir" --target mh_real_apps_bench
  scripts/desktop-session.sh "$dir/linux/mh_real_apps_bench"
fi

echo "== load: a million random lines through the binary" >&2
lines=1000000
((${#quick[@]})) && lines=100000
MH_LOAD_LINES=$lines "$dir/mh_tests" --gtest_filter='LoadTest.*'
