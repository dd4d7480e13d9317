// libFuzzer entry point over the same harness: the first two bytes pick the entry,
// the rest drive the argument choices. Findings abort, so the fuzzer keeps the input.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
//         -DANAKIT_SANITIZE=ON -DANAKIT_LIBFUZZER=ON -DCMAKE_BUILD_TYPE=Debug
//   ninja -C build-fuzz fuzz_libfuzzer
//   ASAN_OPTIONS=verify_asan_link_order=0:allocator_may_return_null=1:max_allocation_size_mb=2048 \
//     build-fuzz/bin/fuzz_libfuzzer -max_total_time=600 -rss_limit_mb=4096 CORPUS_DIR
#include <cstdio>
#include <cstdlib>

#include "harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& entries = anakit::catalogue::Entries();
  if (size < 2) return 0;
  const auto& e = entries[(size_t(data[0]) | size_t(data[1]) << 8) % entries.size()];
  static fuzz::Runner runner;
  fuzz::Choices choices(data + 2, size - 2);
  const size_t before = runner.findings.size();
  runner.Run(e, fuzz::Generate(e, choices));
  runner.EndEntry(e);
  if (runner.findings.size() > before) {
    const auto& f = runner.findings.back();
    std::fprintf(stderr, "FINDING %s %s: %s\n  call: %s\n", f.entry.c_str(), f.kind.c_str(), f.message.c_str(),
                 f.call.c_str());
    std::abort();
  }
  return 0;
}
