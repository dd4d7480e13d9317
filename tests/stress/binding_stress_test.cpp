// The host binding under many threads: in a fresh process, threads released together
// make the first calls that need each host entry point (resize, cleanup registration,
// new handle, handle resize, handle disposal), so every slot is resolved by several
// threads at once. Results must equal those of the same calls made afterwards on one
// thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/host_runtime.h"
#include "host/host_binding.hpp"
#include "stress/stress_support.hpp"
#include "support/host_array.hpp"

namespace anakit {
namespace {

using host::HostSlot;
using test::Failures;
using test::HostArray;
using test::RandomSignal;
using test::RunTogether;
using test::SameBits;

void Append(std::vector<double>& to, int32_t status, const std::vector<double>& values) {
  to.push_back(double(status));
  to.push_back(double(values.size()));
  to.insert(to.end(), values.begin(), values.end());
}

// Resizes an output only.
std::vector<double> Ramp() {
  HostArray<double> out;
  std::vector<double> r;
  Append(r, RampPatternExH(out, 50, -1.0, 2.0, 0), out.values());
  return r;
}

// Resizes, and registers the cleanup of a new plan holder.
std::vector<double> Fft() {
  InstanceDataPtr cell = AnakitHostNewInstanceCell();
  HostArray<double> x(RandomSignal(96, 5)), h;
  std::vector<double> r;
  Append(r, RealFftH(x, h, cell), h.values());
  AnakitHostDisposeCallSite(cell);
  return r;
}

// Creates a state handle, resizes it on a restart, and disposes of it at the end.
std::vector<double> PeakDetector() {
  void** state = nullptr;
  const double threshold = -1e300;
  const int32_t width = 5;
  std::vector<double> r;
  for (int32_t control : {1, 1, 4}) {
    HostArray<double> block(RandomSignal(40, uint64_t(control) + 3)), locations, values, curvatures;
    int32_t status = 1;
    PeakDetectorH(block, &threshold, &width, &state, &control, locations, values, curvatures, &status);
    Append(r, status, locations.values());
    Append(r, status, values.values());
  }
  r.push_back(state == nullptr ? 1.0 : 0.0);
  return r;
}

using Call = std::vector<double> (*)();
const Call kCalls[] = {Ramp, Fft, PeakDetector};
constexpr int kCallCount = int(std::size(kCalls));

TEST(BindingStress, FirstHostCallsFromManyThreadsAtOnce) {
  for (int s = 0; s < int(HostSlot::Count); ++s)
    if (host::detail::HostSlotResolved(HostSlot(s)))
      GTEST_SKIP() << "needs a process that has not called the host yet (ctest runs each test alone)";

  constexpr int kThreads = 12;
  std::vector<std::vector<std::vector<double>>> got(kThreads);
  RunTogether(kThreads, [&](int t) {
    // Each thread starts with a different call, so each slot's first use overlaps
    // with the first uses of the others.
    for (int i = 0; i < kCallCount; ++i) got[size_t(t)].push_back(kCalls[(t + i) % kCallCount]());
  });
  for (int s = 0; s < int(HostSlot::Count); ++s)
    EXPECT_TRUE(host::detail::HostSlotResolved(HostSlot(s))) << host::HostSlotName(HostSlot(s));

  Failures failures;
  std::vector<double> expected[kCallCount];
  for (int c = 0; c < kCallCount; ++c) expected[c] = kCalls[c]();
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kCallCount; ++i)
      if (!SameBits(got[size_t(t)][size_t(i)], expected[(t + i) % kCallCount]))
        failures.Add("call " + std::to_string((t + i) % kCallCount) + " on thread " + std::to_string(t));
  EXPECT_EQ(failures.count(), 0) << failures.Summary();
  EXPECT_EQ(expected[2].back(), 1.0) << "the ended stream released its state handle";
}

}  // namespace
}  // namespace anakit
