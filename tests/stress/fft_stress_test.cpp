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

// The inputs of each size, shared read-only by every thread.
struct Inputs {
  std::vector<double> x, y;
  HostArray<double> hostX;
  HostArray<std::complex<double>> hostC;
  explicit Inputs(int32_t n)
      : x(RandomSignal(n, uint64_t(n))), y(RandomSignal(n, uint64_t(n) + 7)), hostX(x), hostC(Interleave(x, y)) {}
  static std::vector<std::complex<double>> Interleave(const std::vector<double>& re, const std::vector<double>& im) {
    std::vector<std::complex<double>> c(re.size());
    for (size_t j = 0; j < c.size(); ++j) c[j] = {re[j], im[j]};
    return c;
  }
};

std::vector<Inputs> MakeInputs() {
  std::vector<Inputs> v;
  v.reserve(kSizes.size());
  for (int32_t n : kSizes) v.emplace_back(n);
  return v;
}

struct Transforms {
  std::vector<double> halfcomplex, re, im, inverse;
};

// Forward real, forward complex and inverse real transforms of the size's inputs.
ErrorCode RunPlan(const FftPlan* plan, const Inputs& in, Transforms* t) {
  const int32_t n = FftPlanSize(plan);
  t->halfcomplex.assign(size_t(n), 0.0);
  t->re.assign(size_t(n), 0.0);
  t->im.assign(size_t(n), 0.0);
  t->inverse.assign(size_t(n), 0.0);
  if (ErrorCode e = RealFft(plan, in.x.data(), t->halfcomplex.data(), 1, 1, n)) return e;
  if (ErrorCode e = ComplexFft(plan, in.x.data(), in.y.data(), t->re.data(), t->im.data(), 1, 1, n)) return e;
  std::vector<double> h = t->halfcomplex;  // the inverse overwrites its input
  return InverseRealFft(plan, h.data(), t->inverse.data(), 1, 1, n);
}

bool Same(const Transforms& a, const Transforms& b) {
  return SameBits(a.halfcomplex, b.halfcomplex) && SameBits(a.re, b.re) && SameBits(a.im, b.im) &&
         SameBits(a.inverse, b.inverse);
}

TEST(FftStress, PlansOfOverlappingSizesHeldAndReleasedByManyThreads) {
  const std::vector<Inputs> inputs = MakeInputs();
  const int32_t cachedBefore = detail::FftCachedPlanCount();
  std::vector<Transforms> expected(kSizes.size());
  for (size_t i = 0; i < kSizes.size(); ++i) {
    FftPlan* plan = FftPlanAcquire(kSizes[i]);
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(RunPlan(plan, inputs[i], &expected[i]), 0);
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
        else if (RunPlan(held[k], inputs[which[k]], &got) != 0 || !Same(got, expected[which[k]]))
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

// The inputs are shared with the other threads; in-place and output arrays are not.
std::vector<double> RunEntries(CallSites& sites, const Inputs& in) {
  const int32_t n = int32_t(in.x.size());
  HostArray<double> h, back, power(in.x), dctOut;
  HostArray<std::complex<double>> spectrum;
  std::vector<double> result;
  result.push_back(RealFftH(in.hostX, h, sites.real));
  result.push_back(InverseRealFftH(h, back, sites.inverse));
  result.push_back(ComplexFftH(in.hostC, spectrum, sites.complex));
  result.push_back(PowerSpectrumH(power, sites.power));
  result.push_back(DctH(in.hostX, dctOut, n, sites.dct));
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
  const std::vector<Inputs> inputs = MakeInputs();
  const int32_t cachedBefore = detail::FftCachedPlanCount();
  const int32_t cleanupsBefore = AnakitHostPendingCleanups();
  std::vector<std::vector<double>> expected;
  {
    CallSites sites;
    for (const Inputs& in : inputs) expected.push_back(RunEntries(sites, in));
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
      if (!SameBits(RunEntries(*sites, inputs[which]), expected[which]))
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
