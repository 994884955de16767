#!/usr/bin/env bash
# Installs what is missing (Debian 12) and builds Zephan into build/.
# Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make ninja-build ccache lld pkg-config qt6-base-dev libqcustomplot-dev libgtest-dev libgmock-dev
          libbenchmark-dev libeigen3-dev libcap-dev clang libclang-rt-14-dev fonts-liberation python3-jsonschema locales)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}" ||
        { "${sudo_cmd[@]}" apt-get update && "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; }
fi

# A locale whose decimal separator is a comma, for the tests of number reading.
if ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
    "${sudo_cmd[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi

build=${1:-build}
shift || true
# A new build folder gets Ninja; one made before keeps its generator. A
# compiler cache serves rebuilds of the same sources.
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
