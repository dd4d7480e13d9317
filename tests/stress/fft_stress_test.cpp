// The FFT plan cache under many threads: plans of overlapping sizes acquired, held,
// executed and released at once, through the C++ plan API and through host entries
// whose call sites keep plan holders in instance-data cells. Every result must equal
// the single-threaded one bit for bit, and the cache must end as it began.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/fft.hpp"
#include "anakit/host_runtime.h"
#include "fft/fft_plan.hpp"
#include "stress/stress_support.hpp"
#include "support/host_array.hpp"

namespace anakit {
namespace {

using test::Failures;
using test::HostArray;
using test::Lcg;
using test::RandomSignal;
using test::RunTogether;
using test::SameBits;

// Powers of two, mixed radices, primes below and above 50 (direct and Bluestein
// stages, whose plans build sub-plans and whose transforms take scratch per call).
const std::vector<int32_t> kSizes = {16, 60, 97, 128, 210, 243, 1009, 1024, 106, 4096};

struct Transforms {
  std::vector<double> halfcomplex, re, im, inverse;
};

// Forward real, forward complex and inverse real transforms of the size's fixed inputs.
ErrorCode RunPlan(const FftPlan* plan, Transforms* t) {
  const int32_t n = FftPlanSize(plan);
  const std::vector<double> x = RandomSignal(n, uint64_t(n)), y = RandomSignal(n, uint64_t(n) + 7);
  t->halfcomplex.assign(size_t(n), 0.0);
  t->re.assign(size_t(n), 0.0);
  t->im.assign(size_t(n), 0.0);
  t->inverse.assign(size_t(n), 0.0);
  if (ErrorCode e = RealFft(plan, x.data(), t->halfcomplex.data(), 1, 1, n)) return e;
  if (ErrorCode e = ComplexFft(plan, x.data(), y.data(), t->re.data(), t->im.data(), 1, 1, n)) return e;
  std::vector<double> h = t->halfcomplex;  // the inverse overwrites its input
  return InverseRealFft(plan, h.data(), t->inverse.data(), 1, 1, n);
}

bool Same(const Transforms& a, const Transforms& b) {
  return SameBits(a.halfcomplex, b.halfcomplex) && SameBits(a.re, b.re) && SameBits(a.im, b.im) &&
         SameBits(a.inverse, b.inverse);
}

TEST(FftStress, PlansOfOverlappingSizesHeldAndReleasedByManyThreads) {
  const int32_t cachedBefore = detail::FftCachedPlanCount();
  std::vector<Transforms> expected(kSizes.size());
  for (size_t i = 0; i < kSizes.size(); ++i) {
    FftPlan* plan = FftPlanAcquire(kSizes[i]);
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(RunPlan(plan, &expected[i]), 0);
    FftPlanRelease(plan);
  }
  ASSERT_EQ(detail::FftCachedPlanCount(), cachedBefore);

  Failures failures;
  constexpr int kThreads = 8, kRounds = 12, kHeld = 3;
  RunTogether(kThreads, [&](int t) {
    Lcg pick(uint64_t(t) + 1);
    for (int round = 0; round < kRounds; ++round) {
      // Hold a few plans at once, so that reference counts of one size rise and fall
      // on several threads and a plan is freed and rebuilt while others run.
      size_t which[kHeld];
      FftPlan* held[kHeld];
      for (int k = 0; k < kHeld; ++k) {
        which[k] = pick.Below(uint32_t(kSizes.size()));
        held[k] = FftPlanAcquire(kSizes[which[k]]);
      }
      for (int k = 0; k < kHeld; ++k) {
        Transforms got;
        if (!held[k] || FftPlanSize(held[k]) != kSizes[which[k]])
          failures.Add("acquire " + std::to_string(kSizes[which[k]]));
        else if (RunPlan(held[k], &got) != 0 || !Same(got, expected[which[k]]))
          failures.Add("transforms of " + std::to_string(kSizes[which[k]]));
      }
      // Release in an order of the thread's choosing.
      const int first = int(pick.Below(kHeld));
      for (int k = 0; k < kHeld; ++k) FftPlanRelease(held[(first + k) % kHeld]);
    }
  });
  EXPECT_EQ(failures.count(), 0) << failures.Summary();
  EXPECT_EQ(detail::FftCachedPlanCount(), cachedBefore) << "every reference was dropped";
}

// One call site's worth of host entries: a real FFT, its inverse, a complex FFT,
// a power spectrum and a DCT (which also goes through the DCT table cache), each
// call site with its own instance-data cell as a host gives it.
struct CallSites {
  InstanceDataPtr real = AnakitHostNewInstanceCell();
  InstanceDataPtr inverse = AnakitHostNewInstanceCell();
  InstanceDataPtr complex = AnakitHostNewInstanceCell();
  InstanceDataPtr power = AnakitHostNewInstanceCell();
  InstanceDataPtr dct = AnakitHostNewInstanceCell();
  CallSites() = default;
  CallSites(const CallSites&) = delete;
  CallSites& operator=(const CallSites&) = delete;
  // The host disposes of the call sites: the registered cleanups release the plans.
  ~CallSites() {
    for (InstanceDataPtr cell : {real, inverse, complex, power, dct}) AnakitHostDisposeCallSite(cell);
  }
};

std::vector<double> RunEntries(CallSites& sites, int32_t n) {
  const std::vector<double> x = RandomSignal(n, uint64_t(n) + 11);
  std::vector<std::complex<double>> c(static_cast<size_t>(n));
  for (int32_t j = 0; j < n; ++j) c[size_t(j)] = {x[size_t(j)], x[size_t(n - 1 - j)]};
  HostArray<double> in(x), h, back, power(x), dctOut;
  HostArray<std::complex<double>> cin(c), spectrum;
  std::vector<double> result;
  result.push_back(RealFftH(in, h, sites.real));
  result.push_back(InverseRealFftH(h, back, sites.inverse));
  result.push_back(ComplexFftH(cin, spectrum, sites.complex));
  result.push_back(PowerSpectrumH(power, sites.power));
  result.push_back(DctH(in, dctOut, n, sites.dct));
  for (const HostArray<double>* a : {&h, &back, &power, &dctOut}) {
    const std::vector<double> v = a->values();
    result.push_back(double(v.size()));
    result.insert(result.end(), v.begin(), v.end());
  }
  for (const std::complex<double>& z : spectrum.values()) {
    result.push_back(z.real());
    result.push_back(z.imag());
  }
  return result;
}

TEST(FftStress, HostEntriesWithPlanHoldersOnManyThreads) {
  const int32_t cachedBefore = detail::FftCachedPlanCount();
  const int32_t cleanupsBefore = AnakitHostPendingCleanups();
  std::vector<std::vector<double>> expected;
  {
    CallSites sites;
    for (int32_t n : kSizes) expected.push_back(RunEntries(sites, n));
  }
  ASSERT_EQ(detail::FftCachedPlanCount(), cachedBefore);

  Failures failures;
  constexpr int kThreads = 8, kRounds = 10;
  RunTogether(kThreads, [&](int t) {
    Lcg pick(uint64_t(t) + 100);
    auto sites = std::make_unique<CallSites>();
    for (int round = 0; round < kRounds; ++round) {
      // A new size makes each holder release its plan and acquire another; now and
      // then the host disposes of the call sites and makes new ones.
      const size_t which = pick.Below(uint32_t(kSizes.size()));
      if (!SameBits(RunEntries(*sites, kSizes[which]), expected[which]))
        failures.Add("entries of " + std::to_string(kSizes[which]) + " on thread " + std::to_string(t));
      if (pick.Below(4) == 0) sites = std::make_unique<CallSites>();
    }
  });
  EXPECT_EQ(failures.count(), 0) << failures.Summary();
  EXPECT_EQ(detail::FftCachedPlanCount(), cachedBefore);
  EXPECT_EQ(AnakitHostPendingCleanups(), cleanupsBefore) << "every holder's cleanup ran";
}

}  // namespace
}  // namespace anakit
