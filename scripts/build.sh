#!/usr/bin/env bash
# Configures and builds the project into build/ (Release, Ninja).
# Usage: scripts/build.sh [--target NAME]... [extra cmake -D options...]
#   --target NAME  build only NAME and what it needs (repeatable); default all.
# JOBS caps the parallel jobs (default: every core), e.g. JOBS=4 scripts/build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
targets=()
cmake_args=()
while (($#)); do
  case "$1" in
    --target) targets+=(--target "$2"); shift ;;
    *) cmake_args+=("$1") ;;
  esac
  shift
done
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRUX_BUILD_BENCH=ON "${cmake_args[@]}"
cmake --build build -j "$JOBS" "${targets[@]}"
