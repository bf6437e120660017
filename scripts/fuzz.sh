#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cc) with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs each one on its
# seeds (fuzz/corpus/NAME) for a while:
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET [BUILD_DIR]]     defaults: 60, build-fuzz
#
# New inputs go to a scratch corpus that is thrown away; an input that breaks
# a target is kept as BUILD_DIR/fuzz/crash-* and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${2:-build-fuzz}
scripts/install-deps.sh
CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMH_SANITIZE=fuzzer-no-link,address,undefined >/dev/null
cmake --build "$dir" --target mh_fuzzers
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=()
for source in fuzz/*_fuzz.cc; do
  name=$(basename "$source" .cc)
  mkdir -p "$scratch/$name" "fuzz/corpus/$name"
  echo "== fuzz $name for ${seconds}s" >&2
  if ! "$dir/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$dir/fuzz/" "$scratch/$name" "fuzz/corpus/$name" >"$scratch/$name.log" 2>&1; then
    tail -n 40 "$scratch/$name.log" >&2
    failed+=("$name")
  else
    grep -E '^Done [0-9]+ runs' "$scratch/$name.log" >&2 || true
  fi
done
if ((${#failed[@]})); then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
