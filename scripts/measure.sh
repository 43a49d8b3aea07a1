#!/usr/bin/env bash
# Measures accuracy and throughput in one command and draws the plots.
#   1. installs the Debian packages (scripts/install-deps.sh, then SLEEF,
#      MPFR and matplotlib),
#   2. builds crux_accuracy and vm_bench into build-measure/ (Release),
#   3. runs the full accuracy sweep (every half and float, random and hard
#      inputs for double and complex) and the throughput benchmarks,
#   4. writes tables, CSVs, PNGs and a summary into docs/measurements/.
# Usage: scripts/measure.sh [--quick] [--out DIR]
#   --quick  fewer inputs (no every-float sweep) and shorter benchmark runs.
# JOBS caps the parallel build jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

quick=0
out=docs/measurements
while (($#)); do
  case "$1" in
    --quick) quick=1 ;;
    --out) out="$2"; shift ;;
    *) echo "usage: $0 [--quick] [--out DIR]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/install-deps.sh
extra=(libsleef-dev libmpfr-dev libbenchmark-dev python3-matplotlib)
missing=()
for p in "${extra[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build-measure -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRUX_BUILD_BENCH=ON
cmake --build build-measure -j "$JOBS" --target crux_accuracy vm_bench

mkdir -p "$out"
acc_args=(--csv "$out/accuracy.csv")
bench_args=(--crux_csv="$out/throughput.csv" --benchmark_out="$out/throughput.json" --benchmark_out_format=json)
if ((quick)); then
  acc_args+=(--no-every-float --scale 0.1)
  bench_args+=(--crux_min_time=0.05)
fi

echo "== accuracy =="
./build-measure/tools/accuracy/crux_accuracy "${acc_args[@]}" | tee "$out/accuracy.txt"
echo "== throughput =="
./build-measure/bench/vm/vm_bench "${bench_args[@]}" | tee "$out/throughput.txt"
echo "== plots =="
# Debian's python3 (where python3-matplotlib lives), not another one on PATH.
/usr/bin/python3 tools/accuracy/plot_measurements.py "$out"
echo "results in $out/"
