#!/usr/bin/env bash
# Sets up, builds and runs every test: first the normal build, then the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer, with the fuzz targets run briefly).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

build() {
  local dir=$1; shift
  cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$root/$dir" -j "$jobs"
}

build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -LE bench
# The Debian package of that build, checked and run from where it unpacks.
"$root/scripts/package-check.sh" "$root/build"
# The benchmarks one at a time, showing their ratios against the peers.
ctest --test-dir "$root/build" -L bench -V | grep -E ': ratio|peak memory|tests passed|tests failed|\*\*\*Failed'

build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DHORAVEL_SANITIZE=ON -DHORAVEL_FUZZ=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
