#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks it as a user would:
#  1. the installed libraries carry their SONAMEs, only libcrux_sycl_vm a
#     RUNPATH (just $ORIGIN), and no installed file names the source or
#     build tree;
#  2. the README's quick-start (its CMakeLists.txt and main.cpp) is built
#     outside the tree with find_package(crux_sycl_vm CONFIG) and run;
#  3. the same main.cpp is built with the README's pkg-config command and run.
# main.cpp computes exp on a CPU queue and fails when a value is wrong; both
# programs must load the installed libraries, not those of the build tree.
# Usage: consumer_test.sh <source dir> <build dir> <work dir> <c++ compiler> <cmake> [generator]
set -euo pipefail
src=$(realpath "$1")
build=$(realpath "$2")
work=$3
cxx=$4
cmake=$5
generator=${6:-Ninja}

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

# ---- the installed files ---------------------------------------------------
libdir=$(dirname "$(find "$prefix" -name 'libcrux_sycl_vm.so.6' -print -quit)")
[[ -d $libdir ]] || fail "libcrux_sycl_vm.so.6 not installed"
soname() { readelf -d "$1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p'; }
runpath() { readelf -d "$1" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p'; }
declare -A want=([crux_sycl_vm]='libcrux_sycl_vm\.so\.6' [crux_sycl]='libcrux_sycl\.so\.[0-9]+' [crux_core]='libcrux_core\.so\.[0-9]+')
for lib in "${!want[@]}"; do
  file=$(readlink -f "$libdir/lib$lib.so")
  [[ -f $file ]] || fail "lib$lib.so not installed in $libdir"
  name=$(soname "$file")
  [[ $name =~ ^${want[$lib]}$ ]] || fail "lib$lib.so has SONAME '$name'"
  [[ -e $libdir/$name ]] || fail "no $name in $libdir"
  rp=$(runpath "$file")
  # Only the library needs its neighbours, found beside it.
  want_rp=; [[ $lib == crux_sycl_vm ]] && want_rp='$ORIGIN'
  [[ $rp == "$want_rp" ]] || fail "lib$lib.so has RUNPATH '$rp', not '$want_rp'"
done
for f in veld/crux/vm.hpp sycl/sycl.hpp crux_core.h; do
  [[ -f $prefix/include/$f ]] || fail "header $f not installed"
done
# Text files only: debug information in the libraries names source files,
# which is fine; their RUNPATH is checked above.
if leaks=$(grep -rlIF -e "$src" -e "$build" "$prefix"); then
  fail "installed files name the source or build tree: $leaks"
fi

# The README's quick-start, extracted from the blocks that follow its
# "<!-- quick-start: NAME -->" markers.
quick_start() {
  awk -v name="$1" '
    $0 == "<!-- quick-start: " name " -->" { want = 1; next }
    want && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$src/README.md"
}
# Every crux library the program loads comes from the prefix.
check_loaded_from_prefix() {
  local loaded
  loaded=$(ldd "$1" | grep -E 'libcrux_(sycl_vm|sycl|core)\.so')
  [[ $(grep -c . <<<"$loaded") == 3 ]] || fail "$1 does not load the three libraries: $loaded"
  if grep -v -F "$prefix/" <<<"$loaded"; then fail "$1 loads a library from outside $prefix"; fi
}
run_consumer() {
  local exe=$1 out
  check_loaded_from_prefix "$exe"
  out=$("$exe") || fail "$exe: $out"
  echo "$out"
  grep -q '^exp(0) = 1$' <<<"$out" || fail "$exe printed no exp(0) = 1"
}

# ---- find_package ------------------------------------------------------------
cm=$work/cmake-consumer
mkdir -p "$cm"
quick_start CMakeLists.txt >"$cm/CMakeLists.txt"
quick_start main.cpp >"$cm/main.cpp"
[[ -s $cm/CMakeLists.txt && -s $cm/main.cpp ]] || fail "README has no quick-start blocks"
grep -q 'find_package(crux_sycl_vm' "$cm/CMakeLists.txt" || fail "quick-start CMakeLists.txt has no find_package"
# A clean environment: nothing leads the consumer to the build tree.
env -u LD_LIBRARY_PATH -u CPATH -u LIBRARY_PATH \
  "$cmake" -S "$cm" -B "$cm/build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$cm/configure.log" \
  || { cat "$cm/configure.log"; fail "find_package consumer does not configure"; }
"$cmake" --build "$cm/build" >"$cm/build.log" || { cat "$cm/build.log"; fail "find_package consumer does not build"; }
echo "== find_package consumer =="
(unset LD_LIBRARY_PATH; run_consumer "$cm/build/consumer")

# ---- pkg-config --------------------------------------------------------------
pc=$work/pkg-config-consumer
mkdir -p "$pc"
cp "$cm/main.cpp" "$pc/main.cpp"
command=$(quick_start pkg-config)
[[ -n $command ]] || fail "README has no pkg-config quick-start"
(
  cd "$pc"
  export PKG_CONFIG_PATH=$libdir/pkgconfig
  export CXX=$cxx
  unset LD_LIBRARY_PATH CPATH LIBRARY_PATH
  eval "$command" >"$pc/build.log" 2>&1 || { cat "$pc/build.log"; fail "pkg-config consumer does not build"; }
  export LD_LIBRARY_PATH=$libdir
  echo "== pkg-config consumer =="
  run_consumer "$pc/consumer"
)
echo "installed package works with find_package and pkg-config"
