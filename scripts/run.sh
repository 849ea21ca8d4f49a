#!/usr/bin/env bash
# Installs what is missing, builds Lumivex and starts it on the example gel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
exec build/bin/Lumivex "$PWD/build/bin/example/gel_16bit.tif" 0
