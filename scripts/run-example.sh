#!/usr/bin/env bash
# Builds the helper and runs it on the example desktop (examples/desktop.json).
# Type commands on stdin (for example "FG 1"), one per line; EXIT or end of
# input ends it. Extra arguments go to mac-helper-sim (e.g. --virtual-time).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
exec build/mac-helper-sim "$@" examples/desktop.json
