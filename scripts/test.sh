#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest: once in
# the normal build and once with AddressSanitizer and UndefinedBehaviorSanitizer;
# then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

./scripts/setup.sh build
(cd build && ctest --output-on-failure -j2)

./scripts/setup.sh build-sanitize -DZEPHAN_SANITIZE=ON -DZEPHAN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
# Two tests preload the virtual ppdev port ahead of the sanitizer runtime.
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2)

# Fuzz targets, a bounded time each.
./scripts/fuzz.sh
