#!/usr/bin/env bash
# Builds everything and runs every test, the installed-package test among
# them. JOBS caps the parallel build jobs and test processes (default: every
# core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
bash scripts/build.sh
cd build
ctest --output-on-failure -j "$JOBS" --timeout 600
