#!/usr/bin/env bash
# Builds the library and every test suite, runs them, then runs the host-entry
# suites and the robustness harness (a fixed-seed run over every entry and the
# regression corpus) once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# and last the thread-stress suite under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DANAKIT_SANITIZE=ON -DANAKIT_BUILD_EXAMPLES=OFF \
  -DANAKIT_BUILD_TOOL=OFF
cmake --build build-sanitize -j "$jobs"
# Out-of-memory paths are reachable: allocations the sanitizer refuses return null.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:max_allocation_size_mb=2048
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ANAKIT_FUZZ_CALLS=300 ctest --test-dir build-sanitize -L 'host-entries|fuzz' --output-on-failure -j "$jobs" --timeout 600

scripts/tsan.sh
