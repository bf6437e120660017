#!/usr/bin/env bash
# Builds the simulated helper and its client (only those: the test command
# builds the rest) and shows the helper at work on an example desktop, with
# mac-helper-client as the host: type commands at the prompt ("help" lists
# them; "control JSON" acts as the user), or pipe a batch of them in.
#   scripts/run-example.sh [SCENARIO.json] [mac-helper-client options]
# The default desktop is examples/mixed-desktop.json; for example
#   echo word | scripts/run-example.sh
#   scripts/run-example.sh examples/text-editor.json --sim-arg --virtual-time
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >&2
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target mac-helper-client mac-helper-sim >&2
scenario=examples/mixed-desktop.json
if [[ $# -gt 0 && $1 != -* ]]; then
  scenario=$1
  shift
fi
exec build/mac-helper-client --sim "$scenario" "$@"
