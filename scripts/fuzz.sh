#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzz.cc) with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs each one on its
# seeds (fuzz/corpus/NAME) for a while, with its dictionary (fuzz/dict/NAME.dict)
# when it has one:
#
#   scripts/fuzz.sh [--keep] [SECONDS_PER_TARGET [BUILD_DIR]]   defaults: 60, build-fuzz
#
# New inputs go to a scratch corpus; with --keep, those that reach new code
# are merged into fuzz/corpus/NAME (commit them: the short runs of the test
# suite then start from there). An input that breaks a target is kept as
# BUILD_DIR/fuzz/crash-* and the script fails; once mended, copy it into the
# target's corpus, where every later run replays it.
#
# Each target prints its executions, coverage (cov: edges, ft: features) and
# corpus size at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
keep=0
if [[ ${1:-} == --keep ]]; then
  keep=1
  shift
fi
seconds=${1:-60}
dir=${2:-build-fuzz}
scripts/install-deps.sh
CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMH_SANITIZE=fuzzer-no-link,address,undefined >/dev/null
cmake --build "$dir" --target mh_fuzzers

# Longest input per target: nesting and line floods need room.
max_len() {
  case $1 in
    scenario_fuzz | control_fuzz) echo 262144 ;;
    request_line_fuzz) echo 65536 ;;
    *) echo 4096 ;;
  esac
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=()
for source in fuzz/*_fuzz.cc; do
  name=$(basename "$source" .cc)
  mkdir -p "$scratch/$name" "fuzz/corpus/$name"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$name")"
    -artifact_prefix="$dir/fuzz/" -print_final_stats=1)
  [[ -f fuzz/dict/$name.dict ]] && options+=(-dict="fuzz/dict/$name.dict")
  echo "== fuzz $name for ${seconds}s" >&2
  if ! "$dir/fuzz/$name" "${options[@]}" "$scratch/$name" "fuzz/corpus/$name" \
      >"$scratch/$name.log" 2>&1; then
    tail -n 40 "$scratch/$name.log" >&2
    failed+=("$name")
    continue
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|^Done [0-9]+ runs' "$scratch/$name.log" >&2 || true
  if ((keep)); then
    "$dir/fuzz/$name" -merge=1 -max_len="$(max_len "$name")" "fuzz/corpus/$name" \
      "$scratch/$name" >"$scratch/$name.merge.log" 2>&1
    echo "   corpus: $(find "fuzz/corpus/$name" -type f | wc -l) inputs" >&2
  fi
done
if ((${#failed[@]})); then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
