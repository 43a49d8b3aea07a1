#!/usr/bin/env bash
# The dynamic symbols of libcrux_sycl_vm against the committed list
# src/exports/exported_names.txt (mangled names, sorted).
#   scripts/exported-names.sh check  [library] [list]   differences, exit 1 if any
#   scripts/exported-names.sh update [library] [list]   rewrites the list
# The library defaults to build/src/libcrux_sycl_vm.so.  Run `update` after a
# change that adds or removes exported names on purpose (a new function, a new
# variant) and commit the list with it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-check}"
lib="${2:-$root/build/src/libcrux_sycl_vm.so}"
list="${3:-$root/src/exports/exported_names.txt}"
NM="${NM:-nm}"

names() { LC_ALL=C "$NM" -D --defined-only "$lib" | awk 'NF >= 3 { print $3 }' | LC_ALL=C sort -u; }
demangle() { if command -v c++filt >/dev/null; then c++filt; else cat; fi; }

case "$mode" in
  update)
    names > "$list"
    echo "$(wc -l < "$list") exported names written to $list"
    ;;
  check)
    actual="$(mktemp)"
    trap 'rm -f "$actual"' EXIT
    names > "$actual"
    extra="$(LC_ALL=C comm -13 "$list" "$actual")"
    missing="$(LC_ALL=C comm -23 "$list" "$actual")"
    if [[ -z "$extra" && -z "$missing" ]]; then
      echo "$(wc -l < "$actual") exported names, as listed"
      exit 0
    fi
    [[ -n "$extra" ]] && { echo "Exported but not listed:"; echo "$extra" | demangle | sed 's/^/  + /'; }
    [[ -n "$missing" ]] && { echo "Listed but not exported:"; echo "$missing" | demangle | sed 's/^/  - /'; }
    echo "If the change of the exported surface is intended: bash scripts/exported-names.sh update, and commit the list."
    exit 1
    ;;
  *)
    echo "usage: $0 check|update [library] [list]" >&2
    exit 2
    ;;
esac
