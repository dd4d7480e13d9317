// Measurement contexts under many threads: private contexts opened, measured, reset
// and closed, shared contexts measured with two waveforms of different lengths (so
// the cached results are dropped and rebuilt under contention) while other threads
// reset, close and replace them, and throw-away contexts. Every measurement must give
// what a fresh single-threaded one gives, or report a handle closed under it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "anakit/anakit.h"
#include "stress/stress_support.hpp"

namespace anakit {
namespace {

using test::Failures;
using test::Lcg;
using test::RunTogether;
using test::SameBits;

constexpr int32_t kPeriodSamples = 64;

// Trapezoid pulses between 0 and 1 with a decaying ring after each rising edge (an
// overshoot to measure) and a little deterministic noise (a non-trivial histogram).
std::vector<double> PulseTrain(int32_t pulses, uint64_t seed) {
  Lcg g(seed);
  std::vector<double> y(size_t(pulses * kPeriodSamples));
  for (size_t i = 0; i < y.size(); ++i) {
    const int32_t k = int32_t(i % kPeriodSamples);
    double v = 0;
    if (k < 10) v = k / 10.0;
    else if (k < 30) v = 1.0 + 0.08 * (k % 2 ? 1 : -1) * double(30 - k) / 20.0;
    else if (k < 40) v = (40 - k) / 10.0;
    y[i] = v + 0.002 * g.Signed();
  }
  return y;
}

const int32_t kKinds[] = {AnakitMeasureMaximum,         AnakitMeasureAmplitude,       AnakitMeasureTop,
                          AnakitMeasureRms,             AnakitMeasureMean,            AnakitMeasurePeriod,
                          AnakitMeasureFrequency,       AnakitMeasureCycleRms,        AnakitMeasureRiseTime,
                          AnakitMeasureFallTime,        AnakitMeasurePositiveWidth,   AnakitMeasurePositiveDutyCycle,
                          AnakitMeasureRisingOvershoot, AnakitMeasurePositiveCenter,  AnakitMeasureRisingSlewRate,
                          AnakitMeasureHighStateLevel};
constexpr int32_t kKindCount = int32_t(std::size(kKinds));
constexpr int32_t kPulses = 4;

struct Waveforms {
  std::vector<double> y[2] = {PulseTrain(6, 1), PulseTrain(9, 2)};
};

// Status, value and annotation of one measurement.
std::vector<double> Measure(int32_t handle, const std::vector<double>& y, int32_t kind, int32_t pulse) {
  const AnakitReferenceLevels levels{90, 50, 10, 1};
  const AnakitLevelMethod method{0, 64};
  double value = 0;
  AnakitAnnotation a{};
  const int32_t e = MeasureWaveformH(handle, kind, &levels, &method, pulse, 0.5, 0.25, y.data(), int32_t(y.size()),
                                     &value, &a);
  return {double(e), value, a.x0, a.x1, a.x2, a.y0, a.y1, a.y2};
}

// What a fresh context gives for waveform w, kind index k, pulse p (1-based).
using Table = std::vector<std::vector<double>>;
size_t Index(int w, int32_t k, int32_t p) { return size_t((w * kKindCount + k) * kPulses + (p - 1)); }

TEST(MeasureStress, SharedAndPrivateContextsRacingWithResetAndClose) {
  const Waveforms wave;
  Table expected(size_t(2 * kKindCount * kPulses));
  for (int w = 0; w < 2; ++w)
    for (int32_t k = 0; k < kKindCount; ++k)
      for (int32_t p = 1; p <= kPulses; ++p) {
        expected[Index(w, k, p)] = Measure(-1, wave.y[w], kKinds[k], p);
        ASSERT_EQ(expected[Index(w, k, p)][0], 0) << "kind " << kKinds[k] << " pulse " << p;
      }

  std::atomic<int32_t> shared[2];
  for (auto& s : shared) {
    int32_t h = 0;
    ASSERT_EQ(MeasurementContextOpenH(&h), 0);
    s = h;
  }
  Failures failures;
  auto check = [&](int32_t handle, int w, int32_t k, int32_t p, bool mayBeClosed, const char* where) {
    const std::vector<double> got = Measure(handle, wave.y[w], kKinds[k], p);
    if (mayBeClosed && got[0] == ErrContextInvalid) return;
    if (!SameBits(got, expected[Index(w, k, p)]))
      failures.Add(std::string(where) + ": kind " + std::to_string(kKinds[k]) + " pulse " + std::to_string(p) +
                   " waveform " + std::to_string(w) + " status " + std::to_string(got[0]));
  };

  constexpr int kThreads = 8, kRounds = 30;
  RunTogether(kThreads, [&](int t) {
    Lcg pick(uint64_t(t) + 7);
    for (int round = 0; round < kRounds; ++round) {
      const int w = int(pick.Below(2));
      const int32_t k = int32_t(pick.Below(kKindCount)), p = 1 + int32_t(pick.Below(kPulses));
      switch (t % 4) {
        case 0: {  // a private context through its whole life
          int32_t mine = 0;
          if (MeasurementContextOpenH(&mine) != 0 || mine == 0 || mine == -1) {
            failures.Add("open");
            break;
          }
          check(mine, w, k, p, false, "private");
          check(mine, w, (k + 1) % kKindCount, p, false, "private cached");
          if (MeasurementContextResetH(mine) != 0) failures.Add("reset of a private context");
          check(mine, 1 - w, k, p, false, "private after reset");
          if (MeasurementContextCloseH(mine) != 0) failures.Add("close of a private context");
          break;
        }
        case 1:
        case 2:  // the shared contexts, either waveform, closed under us now and then
          check(shared[pick.Below(2)].load(), w, k, p, true, "shared");
          check(shared[pick.Below(2)].load(), 1 - w, k, p, true, "shared other length");
          break;
        default: {  // resets, replacements and throw-away contexts
          std::atomic<int32_t>& slot = shared[pick.Below(2)];
          const int32_t e = MeasurementContextResetH(slot.load());
          if (e != 0 && e != ErrContextInvalid) failures.Add("reset " + std::to_string(e));
          if (round % 4 == 0) {
            int32_t fresh = 0;
            if (MeasurementContextOpenH(&fresh) != 0) failures.Add("open");
            const int32_t closed = MeasurementContextCloseH(slot.exchange(fresh));
            if (closed != 0) failures.Add("close " + std::to_string(closed));
          }
          check(-1, w, k, p, false, "throw-away");
        }
      }
    }
  });
  EXPECT_EQ(failures.count(), 0) << failures.Summary();
  for (auto& s : shared) EXPECT_EQ(MeasurementContextCloseH(s.load()), 0);
}

}  // namespace
}  // namespace anakit
