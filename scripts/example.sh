#!/usr/bin/env bash
# Builds and runs the example program: first on the devices found by default,
# then with one emulated GPU configured.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
echo "== default devices =="
./build/examples/crux_example
echo
echo "== with one emulated GPU (CRUX_SYCL_EMULATED_GPUS=\"0x8086:0x0bd5:fp64\") =="
CRUX_SYCL_EMULATED_GPUS="0x8086:0x0bd5:fp64" ./build/examples/crux_example
