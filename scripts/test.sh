#!/usr/bin/env bash
# The whole test suite: a normal build, then the same suite under
# AddressSanitizer with UndefinedBehaviorSanitizer, then under ThreadSanitizer.
# Each suite runs on a headless desktop of its own (scripts/desktop-session.sh),
# so the tests against the real X server and real applications run too; the
# big real applications (Chromium, LibreOffice, Firefox, Qt, terminals) run in
# the address sanitizer's suite and the plain one, where they are not slowed
# down several times over.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

run_suite() {
  local dir=$1
  shift
  scripts/build.sh "$dir" "$@"
  scripts/desktop-session.sh ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 300
}

echo "== sanitizers: address,undefined" >&2
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DMH_SANITIZE=address,undefined
echo "== sanitizers: thread" >&2
MH_REAL_APPS=0 TSAN_OPTIONS=halt_on_error=1 run_suite build-tsan -DCMAKE_BUILD_TYPE=Debug -DMH_SANITIZE=thread
echo "== fuzz targets, a short run of each" >&2
scripts/fuzz.sh 5 build-fuzz
echo "== plain build" >&2
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
