#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest: once in
# the normal build and once with AddressSanitizer and UndefinedBehaviorSanitizer;
# then the fuzz targets for a bounded time. Warnings are errors in both builds.
# Each phase prints its wall time at its end.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

phase() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "== $name: $((SECONDS - start)) s"
}

# Line tables (-g1) are all a backtrace needs; full debug information makes
# every object larger and the build a fifth slower.
phase "build" ./scripts/setup.sh build -DZEPHAN_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
phase "tests" bash -c 'cd build && ctest --output-on-failure -j2'

# Line tables again: all the sanitizers' reports need.
phase "sanitizer build" ./scripts/setup.sh build-sanitize -DZEPHAN_SANITIZE=ON -DZEPHAN_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DZEPHAN_WERROR=ON
# Two tests preload the virtual ppdev port ahead of the sanitizer runtime.
phase "sanitizer tests" bash -c 'cd build-sanitize && ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 \
    UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2'

# Fuzz targets, side by side for a bounded time.
phase "fuzz" ./scripts/fuzz.sh
echo "== all: $SECONDS s"
