#!/usr/bin/env bash
# Configures and builds the project into build/ (Release, Ninja).
# Usage: scripts/build.sh [extra cmake -D options...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRUX_BUILD_BENCH=ON "$@"
cmake --build build -j "$(nproc)"
