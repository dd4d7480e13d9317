#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/synthesis.hpp"
#include "support/host_array.hpp"
#include "support/reference_data.hpp"

using namespace anakit;
using anakit::test::HostArray;
using anakit::test::LoadReference;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr long double kPiL = 3.141592653589793238462643383279502884L;

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

TEST(SineWave, MatchesClosedFormAndCarriesThePhase) {
  struct Case {
    double amplitude, frequency, phase;
  };
  const Case cases[] = {{1.0, 0.01, 0.0}, {2.5, 0.123456, 33.0}, {-1.0, 0.49, 359.0}, {3.0, -0.07, -45.0},
                        {1.0, 1e-5, 90.0}};
  double worst = 0;
  const int32_t n = 4000;
  for (const auto& c : cases) {
    std::vector<double> out(n);
    double phase = c.phase;
    ASSERT_EQ(SineWave(n, c.amplitude, c.frequency, &phase, out.data()), 0);
    for (int32_t i = 0; i < n; ++i) {
      long double arg = c.phase * kPiL / 180 + 2 * kPiL * c.frequency * i;
      double err = std::fabs(out[i] - double(c.amplitude * sinl(arg))) / std::fabs(c.amplitude);
      worst = std::max(worst, err);
      ASSERT_LE(err, 1e-13) << c.frequency << " " << i;
      ASSERT_LE(std::fabs(out[i]), std::fabs(c.amplitude));
    }
    double want = std::fmod(std::fmod(c.phase + c.frequency * n * 360.0, 360.0) + 360.0, 360.0);
    EXPECT_NEAR(phase, want, 1e-9);
    EXPECT_TRUE(phase >= 0 && phase < 360);
  }
  std::printf("SineWave: worst error %.2e of the amplitude over %d samples (tolerance 1e-13)\n", worst, n);
}

TEST(SineWave, TwoCallsEqualOneCall) {
  std::vector<double> one(1000), two(1000);
  double p1 = 12.0, p2 = 12.0;
  ASSERT_EQ(SineWave(1000, 1.5, 0.0371, &p1, one.data()), 0);
  ASSERT_EQ(SineWave(313, 1.5, 0.0371, &p2, two.data()), 0);
  ASSERT_EQ(SineWave(687, 1.5, 0.0371, &p2, two.data() + 313), 0);
  for (int i = 0; i < 1000; ++i) EXPECT_NEAR(one[i], two[i], 1e-12) << i;
  EXPECT_NEAR(p1, p2, 1e-10);
}

TEST(SineWave, ZeroFrequencyRepeatsTheStart) {
  std::vector<double> out(5);
  double phase = 30.0;
  ASSERT_EQ(SineWave(5, 2.0, 0.0, &phase, out.data()), 0);
  for (double v : out) EXPECT_NEAR(v, 1.0, 1e-15);
  EXPECT_EQ(phase, 30.0);
  EXPECT_EQ(SineWave(0, 1.0, 0.1, &phase, out.data()), ErrCountNotPositive);
}

TEST(Waveforms, SquareSawtoothTriangleMatchScipy) {
  double worst = 0;
  for (const auto& c : LoadReference("synthesis.txt")) {
    bool sq = StartsWith(c.name, "square/"), saw = StartsWith(c.name, "sawtooth/"),
         tri = StartsWith(c.name, "triangle_wave/");
    if (!sq && !saw && !tri) continue;
    const auto& p = c.fields[0];
    int32_t n = int32_t(p[0]);
    std::vector<double> out(static_cast<size_t>(n));
    double phase = p[3];
    ErrorCode e = sq    ? SquareWave(n, p[1], p[2], &phase, p[4], out.data())
                  : saw ? SawtoothWave(n, p[1], p[2], &phase, out.data())
                        : TriangleWave(n, p[1], p[2], &phase, out.data());
    ASSERT_EQ(e, 0) << c.name;
    for (int32_t i = 0; i < n; ++i) {
      double err = std::fabs(out[i] - c.fields[1][i]);
      worst = std::max(worst, err);
      EXPECT_LE(err, 1e-12) << c.name << " [" << i << "]";
    }
    EXPECT_NEAR(phase, c.fields[2][0], 1e-9) << c.name;
  }
  std::printf("Square/sawtooth/triangle waves: worst error %.2e (tolerance 1e-12)\n", worst);
}

TEST(Waveforms, EdgeValues) {
  std::vector<double> out(4);
  double phase = 10.0;
  ASSERT_EQ(SquareWave(4, 2.0, 0.1, &phase, 0.0, out.data()), 0);
  EXPECT_EQ(out, std::vector<double>(4, -2.0));
  ASSERT_EQ(SquareWave(4, 2.0, 0.1, &phase, 150.0, out.data()), 0);
  EXPECT_EQ(out, std::vector<double>(4, 2.0));
  phase = 0.0;
  ASSERT_EQ(TriangleWave(4, 3.0, 0.25, &phase, out.data()), 0);
  EXPECT_EQ(out, (std::vector<double>{0.0, 3.0, 0.0, -3.0}));
  EXPECT_EQ(phase, 0.0);
  phase = 180.0;
  ASSERT_EQ(SawtoothWave(1, 1.5, 0.0, &phase, out.data()), 0);
  EXPECT_EQ(out[0], -1.5);
  phase = std::nextafter(180.0, 0.0);
  ASSERT_EQ(SawtoothWave(1, 1.5, 0.0, &phase, out.data()), 0);
  EXPECT_NEAR(out[0], 1.5, 1e-14);
  // A phase just below 0 reduces to just below 360 or to 0, never to 360.
  phase = -1e-20;
  ASSERT_EQ(SquareWave(1, 1.0, 0.0, &phase, 100.0, out.data()), 0);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_TRUE(phase >= 0.0 && phase < 360.0) << phase;
}

TEST(ArbitraryWave, TableLookupAndPhase) {
  const double table[] = {0.0, 1.0, 4.0, 9.0};
  EXPECT_EQ(WaveTableLookup(2.5, table, 4, 0), 4.0);
  EXPECT_EQ(WaveTableLookup(2.5, table, 4, 1), 6.5);
  EXPECT_EQ(WaveTableLookup(3.5, table, 4, 1), 4.5);   // wraps to table[0]
  EXPECT_EQ(WaveTableLookup(-0.5, table, 4, 1), 4.5);  // -0.5 is position 3.5
  EXPECT_EQ(WaveTableLookup(9.0, table, 4, 0), 1.0);
  EXPECT_EQ(WaveTableLookup(-1e-17, table, 4, 1), 0.0);  // -tiny + 4 rounds to 4: wrapped to 0
  EXPECT_TRUE(std::isnan(WaveTableLookup(kNaN, table, 4, 1)));
  EXPECT_TRUE(std::isnan(WaveTableLookup(INFINITY, table, 4, 0)));
  EXPECT_EQ(WaveTableLookup(1.0, table, 0, 1), 0.0);

  std::vector<double> out(6);
  double phase = 90.0;  // position 1
  ASSERT_EQ(ArbitraryWave(6, 2.0, 0.125, &phase, table, 4, 1, out.data()), 0);
  EXPECT_EQ(out, (std::vector<double>{2.0, 5.0, 8.0, 13.0, 18.0, 9.0}));
  EXPECT_EQ(phase, 0.0);  // position 1 + 6/2 = 4 wraps to 0
  phase = 45.0;
  ASSERT_EQ(ArbitraryWave(2, 1.0, 0.1, &phase, table, 0, 1, out.data()), 0);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(phase, 0.0);
}

TEST(Patterns, ValuesAndChecks) {
  std::vector<double> out(10);
  // SinePattern: sine of cycles/count per sample, the phase argument a value.
  ASSERT_EQ(SinePattern(8, 2.0, 90.0, 2.0, out.data()), 0);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], 2.0 * std::cos(2 * std::numbers::pi * 2 * i / 8), 1e-15);
  EXPECT_EQ(SinePattern(0, 1, 0, 1, out.data()), ErrCountNotPositive);
  EXPECT_EQ(SinePattern(8, 1, 0, 9, out.data()), ErrCyclesOutOfRange);
  EXPECT_EQ(SinePattern(8, 1, 0, 0, out.data()), ErrCyclesOutOfRange);
  EXPECT_EQ(SinePattern(8, 1, 0, kNaN, out.data()), ErrCyclesOutOfRange);

  // SquarePattern: period floor(count/cycles + 0.5), high floor(0.5 + duty% of period).
  ASSERT_EQ(SquarePattern(10, 50.0, 2.0, 3.0, out.data()), 0);
  EXPECT_EQ(out, (std::vector<double>{3, 3, 3, 0, 0, 3, 3, 3, 0, 0}));
  ASSERT_EQ(SquarePattern(10, 100.0, 3.0, 3.0, out.data()), 0);
  EXPECT_EQ(out, std::vector<double>(10, 3.0));
  ASSERT_EQ(SquarePattern(10, 20.0, 1e-300, 1.0, out.data()), 0);  // period far beyond count
  EXPECT_EQ(out, std::vector<double>(10, 1.0));
  EXPECT_EQ(SquarePattern(10, kNaN, 2.0, 1.0, out.data()), ErrInvalidOption);
  EXPECT_EQ(SquarePattern(10, 50.0, kNaN, 1.0, out.data()), ErrCyclesOutOfRange);
  EXPECT_EQ(SquarePattern(10, 50.0, 11.0, 1.0, out.data()), ErrCyclesOutOfRange);

  // SincPattern: A sin(x)/x with x = (dt i - delay) pi, A at x = 0.
  ASSERT_EQ(SincPattern(5, 2.0, 1.0, 0.5, out.data()), 0);
  const double sinc[] = {2 * std::sin(-std::numbers::pi) / -std::numbers::pi,
                         2 * std::sin(-std::numbers::pi / 2) / (-std::numbers::pi / 2), 2.0,
                         2 * std::sin(std::numbers::pi / 2) / (std::numbers::pi / 2),
                         2 * std::sin(std::numbers::pi) / std::numbers::pi};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(out[i], sinc[i]);
  EXPECT_EQ(SincPattern(5, 1, 0, 0.0, out.data()), ErrSampleIntervalNotPositive);
  EXPECT_EQ(SincPattern(5, 1, 0, kNaN, out.data()), ErrSampleIntervalNotPositive);

  ASSERT_EQ(ImpulsePattern(4, 5.0, 3, out.data()), 0);
  EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 4), (std::vector<double>{0, 0, 0, 5}));
  EXPECT_EQ(ImpulsePattern(4, 5.0, 4, out.data()), ErrIndexOutOfRange);
  EXPECT_EQ(ImpulsePattern(4, 5.0, -1, out.data()), ErrIndexOutOfRange);

  ASSERT_EQ(PulsePattern(6, 2.0, 2, 3, out.data()), 0);
  EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 6), (std::vector<double>{0, 0, 2, 2, 2, 0}));
  EXPECT_EQ(PulsePattern(6, 2.0, 2, 5, out.data()), ErrPulseOutOfRange);
  EXPECT_EQ(PulsePattern(6, 2.0, 3, INT32_MAX, out.data()), ErrPulseOutOfRange);  // no int32 wrap
  EXPECT_EQ(PulsePattern(6, 2.0, -1, 1, out.data()), ErrPulseOutOfRange);

  ASSERT_EQ(RampPattern(5, 0.0, 1.0, 0, out.data()), 0);
  EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 5), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  ASSERT_EQ(RampPattern(5, 0.0, 1.0, 1, out.data()), 0);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(out[i], 0.2 * i);
  EXPECT_EQ(RampPattern(1, 0.0, 1.0, 0, out.data()), ErrCountTooSmall);
}

TEST(Patterns, ChirpMatchesScipy) {
  double worst = 0;
  for (const auto& c : LoadReference("synthesis.txt")) {
    if (!StartsWith(c.name, "chirp/")) continue;
    const auto& p = c.fields[0];
    int32_t n = int32_t(p[0]);
    std::vector<double> out(static_cast<size_t>(n));
    ASSERT_EQ(ChirpPattern(n, p[1], p[2], p[3], out.data()), 0);
    // The phase reaches a few hundred radians: a rounding of it is ~1e-13.
    for (int32_t i = 0; i < n; ++i) {
      double err = std::fabs(out[i] - c.fields[1][i]);
      worst = std::max(worst, err);
      EXPECT_LE(err, 1e-12) << c.name << " [" << i << "]";
    }
  }
  std::printf("ChirpPattern: worst error %.2e (tolerance 1e-12)\n", worst);
}

TEST(WaveformEntries, PhaseCarriedAndFailuresEmpty) {
  HostArray<double> out(std::vector<double>{9, 9});
  int32_t count = 4, status = -1;
  double amplitude = 1.0, frequency = 0.25, phase = 0.0;
  EXPECT_EQ(SineWaveH(out, &count, &amplitude, &frequency, &phase, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(out.count(), 4);
  EXPECT_NEAR(out.values()[1], 1.0, 1e-15);
  EXPECT_EQ(phase, 0.0);  // a whole cycle
  frequency = 0.1;
  EXPECT_EQ(SineWaveH(out, &count, &amplitude, &frequency, &phase, &status), 0);
  EXPECT_NEAR(phase, 144.0, 1e-12);

  count = 0;
  EXPECT_EQ(TriangleWaveH(out, &count, &amplitude, &frequency, &phase, &status), 0);
  EXPECT_EQ(status, ErrCountNotPositive);
  EXPECT_EQ(out.count(), 0);
  EXPECT_NEAR(phase, 144.0, 1e-12);

  // SquarePatternH: duty before cycles, cycles capped at count/2.
  count = 9;
  double duty = 50, cycles = 5;
  EXPECT_EQ(SquarePatternH(out, &count, &amplitude, &duty, &cycles, &status), 0);
  EXPECT_EQ(status, ErrCyclesOutOfRange);
  duty = kNaN;
  EXPECT_EQ(SquarePatternH(out, &count, &amplitude, &duty, &cycles, &status), 0);
  EXPECT_EQ(status, ErrDutyCycleNotPositive);
  duty = 50;
  cycles = 4;
  EXPECT_EQ(SquarePatternH(out, &count, &amplitude, &duty, &cycles, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.count(), 9);

  HostArray<double> table(std::vector<double>{0, 1, 2, 3});
  int32_t interpolation = 1;
  count = 3;
  phase = 0;
  frequency = 0.125;
  EXPECT_EQ(ArbitraryWaveH(out, &count, &amplitude, &frequency, &phase, table, &interpolation, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.values(), (std::vector<double>{0, 0.5, 1}));
  EXPECT_EQ(phase, 135.0);

  EXPECT_EQ(RampPatternExH(out, 3, 1.0, 2.0, 0), 0);
  EXPECT_EQ(out.values(), (std::vector<double>{1, 1.5, 2}));
  EXPECT_EQ(RampPatternExH(out, 1, 1.0, 2.0, 0), ErrCountTooSmall);
  EXPECT_EQ(out.count(), 0);
  int32_t delay = 1, width = 2;
  count = 4;
  EXPECT_EQ(PulsePatternH(out, &count, &amplitude, &delay, &width, &status), 0);
  EXPECT_EQ(out.values(), (std::vector<double>{0, 1, 1, 0}));
  // A null scalar pointer is refused, not dereferenced.
  EXPECT_EQ(ChirpPatternH(out, &count, &amplitude, nullptr, &frequency, &status), 0);
  EXPECT_EQ(status, ErrInvalidOption);
  EXPECT_EQ(out.count(), 0);
}

TEST(WaveformEntries, FailedResizeKeepsThePhaseAndMovedBlocksWork) {
  HostArray<double> out(std::vector<double>{1, 2, 3});
  int32_t count = 8, status = 0;
  double amplitude = 1.0, frequency = 0.1, phase = 20.0;
  AnakitHostFailResizeAt(1);
  // The host's own resize error comes back as the function result.
  EXPECT_NE(SawtoothWaveH(out, &count, &amplitude, &frequency, &phase, &status), 0);
  AnakitHostFailResizeAt(0);
  EXPECT_EQ(status, ErrOutOfMemory);
  EXPECT_EQ(phase, 20.0);
  EXPECT_EQ(out.count(), 0);
  AnakitHostSetMoveOnResize(1);
  EXPECT_EQ(SawtoothWaveH(out, &count, &amplitude, &frequency, &phase, &status), 0);
  AnakitHostSetMoveOnResize(0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(out.count(), 8);
  EXPECT_NEAR(out.values()[1], 56.0 / 180.0, 1e-15);
  EXPECT_NEAR(phase, 308.0, 1e-12);
}
