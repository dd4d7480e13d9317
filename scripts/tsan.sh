#!/usr/bin/env bash
# Builds the library, the reference host and the thread-stress suite under
# ThreadSanitizer (build-tsan), then runs the suite. Any race report fails the run.
#
# Debug (-O0): the cheapest build, and the suite runs in seconds at -O0 anyway.
# BLAS stays single-threaded (the serial OpenBLAS is preferred at configure time),
# so the only threads are the suite's own.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DANAKIT_SANITIZE=thread \
  -DANAKIT_BUILD_EXAMPLES=OFF
cmake --build build-tsan -j "$jobs" --target anakit anakit-host stress_tests

export OPENBLAS_NUM_THREADS=1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# One process per test: the binding test needs a process that has not bound the host yet.
ctest --test-dir build-tsan -L stress --output-on-failure -j "$jobs" --timeout 300
