#!/usr/bin/env bash
# Builds the library, the runtime and the example program (nothing else) and
# runs the example: first on the devices found by default, then with one
# emulated GPU configured. JOBS caps the parallel build jobs (default: every
# core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target crux_example
echo "== default devices =="
./build/examples/crux_example
echo
echo "== with one emulated GPU (CRUX_SYCL_EMULATED_GPUS=\"0x8086:0x0bd5:fp64\") =="
CRUX_SYCL_EMULATED_GPUS="0x8086:0x0bd5:fp64" ./build/examples/crux_example
