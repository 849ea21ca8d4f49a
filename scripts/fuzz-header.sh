#!/usr/bin/env bash
# Fuzzes the picture header check with clang's libFuzzer for a while
# (default 60 s; the first argument sets the seconds). Installs clang and its
# fuzzer runtime when they are missing; builds in build-fuzz/, keeps the
# corpus in build-fuzz/corpus and writes any failing input there as crash-*.
# The limits leave room for the pictures the target decodes: the address
# sanitizer's quarantine of their memory, and libtiff's work on thousands of
# strips under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

bash scripts/install-deps.sh clang libclang-rt-dev

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMIVEX_FUZZ=ON -DLUMIVEX_BENCHES=OFF >/dev/null
cmake --build build-fuzz --target fuzz_picturefileheader fuzz_seeds -j"$(nproc)"

mkdir -p build-fuzz/corpus build-fuzz/seeds
build-fuzz/bin/fuzz_seeds build-fuzz/seeds
cd build-fuzz
bin/fuzz_picturefileheader -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=./ -print_final_stats=1 corpus seeds
