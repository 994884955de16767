#!/usr/bin/env bash
# Installs what is missing, builds, and starts zephan on the virtual drive bench.
# Extra arguments go to zephan (default: --simulate).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh build
if (($#)); then exec build/bin/zephan "$@"; else exec build/bin/zephan --simulate; fi
