#!/bin/bash
# install_test.sh BUILD_DIR CONSUMER_DIR EXAMPLES_DIR CMAKE CC CXX
# Installs BUILD_DIR into a temporary prefix, moves the installed tree, and builds and
# runs examples against the moved tree with find_package(anakit) and with pkg-config.
set -euo pipefail
build=$1 consumer=$2 examples=$3 cmake=$4 cc=$5 cxx=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/anakit-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build" --prefix "$work/first" > "$work/install.log"
mv "$work/first" "$work/moved"
prefix=$work/moved

# The layout a user relies on.
for f in lib/libanakit.so lib/libanakit-host.so lib/libanakit.companions include/anakit/anakit.h \
         include/anakit/c/fft.h include/anakit/fft.hpp include/anakit/host_runtime.h \
         lib/cmake/anakit/anakitConfig.cmake lib/cmake/anakit/anakitTargets.cmake \
         lib/pkgconfig/anakit.pc lib/pkgconfig/anakit-host.pc share/doc/anakit/README.md \
         share/doc/anakit/guide.md share/doc/anakit/examples/host_errors.c; do
  [ -e "$prefix/$f" ] || { echo "missing from the installed tree: $f"; exit 1; }
done
if grep -rl "$work/first" "$prefix/lib/cmake" "$prefix/lib/pkgconfig"; then
  echo "the files above name the original prefix: the tree is not relocatable"
  exit 1
fi
[ -e "$build/share/anakit/catalogue.json" ] && [ ! -e "$prefix/share/anakit/catalogue.json" ] && {
  echo "the catalogue was built but not installed"; exit 1; }

# Whether a program loads libanakit.so from the moved tree (ldd resolves its run path).
uses_moved_tree() {
  local resolved
  resolved=$(ldd "$1" | awk '$1 ~ /^libanakit\.so/ {print $3}')
  [ -n "$resolved" ] && [ "$(readlink -f "$resolved")" = "$(readlink -f "$prefix/lib/libanakit.so")" ]
}

# The attach status the build tree's library reports is what the moved one must report.
expected_attach=$([ -s "$build/lib/libanakit.companions" ] && echo found || echo "did not find")

echo "== find_package(anakit)"
"$cmake" -S "$consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DEXAMPLES_DIR="$examples" > "$work/configure.log" \
  || { cat "$work/configure.log"; exit 1; }
"$cmake" --build "$work/consumer" > "$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/consumer/spectrum_filter"
"$work/consumer/host_errors" > "$work/host_errors.log" || { cat "$work/host_errors.log"; exit 1; }
tail -1 "$work/host_errors.log"
# The program must have run on the moved tree's library, not the build tree's.
uses_moved_tree "$work/consumer/host_errors" || { echo "host_errors is not linked to the moved tree"; exit 1; }

echo "== pkg-config"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
libdir=$(pkg-config --variable=libdir anakit)
[ "$(cd "$libdir" && pwd -P)" = "$(cd "$prefix/lib" && pwd -P)" ] || { echo "pkg-config libdir $libdir"; exit 1; }
# shellcheck disable=SC2046
"$cc" -std=c11 -o "$work/host_demo" "$examples/host_demo.c" $(pkg-config --cflags --libs anakit-host) -lm \
  -Wl,-rpath,"$libdir"
# shellcheck disable=SC2046
"$cxx" -std=c++20 -o "$work/spectrum_filter" "$examples/spectrum_filter.cpp" $(pkg-config --cflags --libs anakit) \
  -Wl,-rpath,"$libdir"
"$work/host_demo" > "$work/host_demo.log"
head -1 "$work/host_demo.log"
grep -q "the library $expected_attach its BLAS/LAPACK runtime" "$work/host_demo.log" \
  || { echo "expected the moved library to report: $expected_attach"; exit 1; }
"$work/spectrum_filter" | tail -1

if [ -x "$prefix/bin/anakit" ]; then
  echo "== the anakit tool"
  "$prefix/bin/anakit" --help > /dev/null || { echo "the installed anakit tool does not run"; exit 1; }
  uses_moved_tree "$prefix/bin/anakit" || { echo "the installed tool is not linked to its own tree"; exit 1; }
fi
echo "install test passed"
