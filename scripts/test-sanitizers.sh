#!/usr/bin/env bash
# Builds Lumivex a second time in build-asan with AddressSanitizer (leaks
# included) and UndefinedBehaviorSanitizer, and runs every test there. Any
# report fails the run: in a test, or in a program the build itself runs (the
# example pictures, the manual's screenshots, the user manual). Leaks inside
# Qt's offscreen platform plugin are not ours: scripts/lsan-suppressions.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
# A fresh clone elsewhere still finds what ccache compiled before: paths are
# hashed relative to the clone.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0

# -O1 and line tables only keep the instrumented build quick; reports still
# name file and line. The benchmarks only time things: not built here.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DLUMIVEX_SANITIZE=ON -DLUMIVEX_BENCHES=OFF
cmake --build build-asan -j"$(nproc)"
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
