#!/usr/bin/env bash
# Builds the library and its tests with AddressSanitizer + UndefinedBehavior-
# Sanitizer (build-asan/) and, separately, with ThreadSanitizer (build-tsan/),
# and runs the whole suite in each build.  A build passes only when every
# test passes with no sanitizer report: every report ends its test process
# with a failure.  Leaks of objects that live for the process by design are
# suppressed in scripts/sanitize-lsan.supp, races the thread sanitizer cannot
# see through in scripts/sanitize-tsan.supp, one reason per entry.
# Usage: scripts/sanitize.sh [asan] [tsan]   (default: both, asan first)
# JOBS caps the parallel jobs (default: every core), e.g. JOBS=6.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
root=$PWD
kinds=("$@")
((${#kinds[@]})) || kinds=(asan tsan)
bash scripts/install-deps.sh

run_build() { # name, sanitizers, test-environment...
  local name=$1 sanitizers=$2
  shift 2
  local dir=build-$name
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRUX_BUILD_BENCH=OFF \
    -DCRUX_SANITIZE="$sanitizers"
  cmake --build "$dir" -j "$JOBS"
  local log=$dir/sanitize-ctest.log
  local status=0
  # Death tests re-execute the test binary instead of forking it: a child
  # forked from a process with running threads inherits the sanitizer
  # runtime's allocator locks in whatever state those threads left them.
  (cd "$dir" && env GTEST_DEATH_TEST_STYLE=threadsafe "$@" ctest --output-on-failure -j "$JOBS" --timeout 1200) \
    >"$log" 2>&1 || status=$?
  # A report in a process that still exits 0 (a sub-process, say) counts too.
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: ThreadSanitizer|SUMMARY: [A-Za-z]+Sanitizer" "$log"; then
    status=1
  fi
  grep -E "tests passed|tests failed" "$log" | tail -1 | sed "s/^/$name: /"
  if ((status != 0)); then
    echo "$name: FAILED (see $log)"
    grep -E "\(Failed\)|\(Subprocess|\(Timeout|Sanitizer|runtime error:" "$log" | head -40
    return 1
  fi
  echo "$name: clean"
}

result=0
for kind in "${kinds[@]}"; do
  case $kind in
    asan)
      run_build asan "address;undefined" \
        ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1" \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        LSAN_OPTIONS="suppressions=$root/scripts/sanitize-lsan.supp:print_suppressions=0" || result=1 ;;
    tsan)
      run_build tsan thread \
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/sanitize-tsan.supp:print_suppressions=0" \
        || result=1 ;;
    *) echo "unknown build '$kind' (asan or tsan)" >&2; exit 2 ;;
  esac
done
exit $result
