#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/streaming.hpp"
#include "support/host_array.hpp"
#include "support/reference_data.hpp"
#include "support/streaming_split.hpp"

using namespace anakit;
using anakit::test::HostArray;
using anakit::test::LoadReference;
using anakit::test::RandomSplit;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::vector<Complex> FromPairs(const std::vector<double>& v) {
  std::vector<Complex> z(v.size() / 2);
  for (size_t i = 0; i < z.size(); ++i) z[i] = {v[2 * i], v[2 * i + 1]};
  return z;
}


double MaxAbs(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}
}  // namespace

// ---- PhaseUnwrap ----

TEST(PhaseUnwrap, MatchesNumpy) {
  double worst = 0;
  for (const auto& c : LoadReference("streaming.txt")) {
    if (!StartsWith(c.name, "unwrap/")) continue;
    std::vector<double> x = c.fields[0];
    ASSERT_EQ(PhaseUnwrap(x.data(), int32_t(x.size())), 0);
    const double tol = 4 * kEps * std::max(MaxAbs(c.fields[0]), MaxAbs(c.fields[1]));
    for (size_t i = 0; i < x.size(); ++i) {
      worst = std::max(worst, std::fabs(x[i] - c.fields[1][i]) / tol);
      EXPECT_NEAR(x[i], c.fields[1][i], tol) << c.name << " " << i;
    }
  }
  std::printf("PhaseUnwrap: worst error %.2f of tolerance (4 eps of the largest phase)\n", worst);
}

TEST(PhaseUnwrap, TurnsAndErrors) {
  constexpr double kTwoPi = 6.283185307179586;
  double x[3] = {0, 3.5, 7.0};
  ASSERT_EQ(PhaseUnwrap(x, 3), 0);
  EXPECT_EQ(x[0], 0);
  EXPECT_EQ(x[1], 3.5 - kTwoPi);
  EXPECT_EQ(x[2], 7.0 - 2 * kTwoPi);
  EXPECT_EQ(PhaseUnwrap(x, 0), ErrCountNotPositive);
  HostArray<double> empty;
  int32_t status = 0;
  PhaseUnwrapH(empty, &status);
  EXPECT_EQ(status, ErrCountNotPositive);
  HostArray<double> h(std::vector<double>{0, 3.5, 7.0});
  PhaseUnwrapH(h, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(h.values()[2], 7.0 - 2 * kTwoPi);
}

// ---- CascadedMovingSum ----

ErrorCode Cascade(double* x, int32_t n, int32_t s, int32_t l, double* sums, double* h, int32_t* p) {
  return CascadedMovingSum(x, n, s, l, sums, h, p);
}
ErrorCode Cascade(Complex* x, int32_t n, int32_t s, int32_t l, Complex* sums, Complex* h, int32_t* p) {
  return CascadedMovingSumComplex(x, n, s, l, sums, h, p);
}

template <class T>
void CheckCascade(const std::vector<T>& x, const std::vector<T>& want, int32_t stages, int32_t window,
                  const std::string& name) {
  const int32_t n = int32_t(x.size());
  std::vector<T> one = x;
  std::vector<T> sums(static_cast<size_t>(stages)), history(static_cast<size_t>(stages) * size_t(window));
  int32_t p = 0;
  ASSERT_EQ(Cascade(one.data(), n, stages, window, sums.data(), history.data(), &p), 0);
  // Recursive sums agree with direct window sums to the rounding of the values summed.
  double scale = 0;
  for (const T& v : want) scale = std::max(scale, std::abs(v));
  for (size_t i = 0; i < one.size(); ++i) EXPECT_LE(std::abs(one[i] - want[i]), 64 * kEps * scale) << name << " " << i;
  EXPECT_EQ(p, n % window);
  for (uint32_t seed = 1; seed <= 5; ++seed) {
    std::vector<T> split = x;
    std::vector<T> s2(static_cast<size_t>(stages)), h2(static_cast<size_t>(stages) * size_t(window));
    int32_t q = 0, at = 0;
    for (int32_t b : RandomSplit(n, seed, 2 * window + 3)) {
      ASSERT_EQ(Cascade(split.data() + at, b, stages, window, s2.data(), h2.data(), &q), 0);
      at += b;
    }
    EXPECT_EQ(split, one) << name << " split " << seed;
    EXPECT_EQ(q, p);
  }
}

TEST(CascadedMovingSum, MatchesRepeatedBoxcarFiltersAndSplits) {
  int checked = 0;
  for (const auto& c : LoadReference("streaming.txt")) {
    const int32_t stages = c.fields[0].empty() ? 0 : int32_t(c.fields[0][0]);
    const int32_t window = c.fields[0].size() < 2 ? 0 : int32_t(c.fields[0][1]);
    if (StartsWith(c.name, "movsum/")) {
      CheckCascade(c.fields[1], c.fields[2], stages, window, c.name);
      ++checked;
    } else if (StartsWith(c.name, "movsumc/")) {
      CheckCascade(FromPairs(c.fields[1]), FromPairs(c.fields[2]), stages, window, c.name);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 8);
}

TEST(CascadedMovingSum, SmallWindowAndIgnoredCalls) {
  double x[4] = {1, 1, 1, 1}, sums[1] = {0}, h[3] = {0, 0, 0};
  int32_t p = 0;
  ASSERT_EQ(CascadedMovingSum(x, 4, 1, 3, sums, h, &p), 0);
  EXPECT_EQ(std::vector<double>(x, x + 4), (std::vector<double>{1, 2, 3, 3}));
  EXPECT_EQ(p, 1);
  // A position one past the ring (or any outside 0..L-1) does nothing.
  double y[2] = {5, 5};
  p = 3;
  ASSERT_EQ(CascadedMovingSum(y, 2, 1, 3, sums, h, &p), 0);
  EXPECT_EQ(y[0], 5);
  EXPECT_EQ(p, 3);
}

TEST(CascadedMovingSumHost, StateIsBuiltCarriedAndRebuilt) {
  HostArray<double> sums, history;
  int32_t p = 7;
  HostArray<double> a(std::vector<double>{1, 1, 1, 1});
  ASSERT_EQ(CascadedMovingSumH(a, 2, 3, sums, history, &p, 1), 0);
  EXPECT_EQ(a.values(), (std::vector<double>{1, 3, 6, 8}));  // boxcar of the boxcar (1, 2, 3, 3)
  EXPECT_EQ(history.dim(0), 2);
  EXPECT_EQ(history.dim(1), 3);
  EXPECT_EQ(p, 1);
  HostArray<double> b(std::vector<double>{1, 1});
  ASSERT_EQ(CascadedMovingSumH(b, 2, 3, sums, history, &p, 0), 0);
  EXPECT_EQ(b.values(), (std::vector<double>{9, 9}));
  // A different window rebuilds the state from zero.
  HostArray<double> c(std::vector<double>{1, 1});
  ASSERT_EQ(CascadedMovingSumH(c, 2, 2, sums, history, &p, 0), 0);
  EXPECT_EQ(c.values(), (std::vector<double>{1, 3}));
  EXPECT_EQ(history.dim(1), 2);
  // Window 1 without reset, or no stage: nothing happens.
  HostArray<double> d(std::vector<double>{4, 5});
  ASSERT_EQ(CascadedMovingSumH(d, 2, 1, sums, history, &p, 0), 0);
  ASSERT_EQ(CascadedMovingSumH(d, 0, 3, sums, history, &p, 1), 0);
  ASSERT_EQ(CascadedMovingSumH(d, 2, -4, sums, history, &p, 1), 0);
  EXPECT_EQ(d.values(), (std::vector<double>{4, 5}));
  EXPECT_EQ(history.dim(1), 2);
  // The complex entry, state of Complex values.
  HostArray<Complex> zs, zh, z(std::vector<Complex>{{1, -1}, {2, 0}, {3, 1}});
  int32_t q = 0;
  ASSERT_EQ(CascadedMovingSumComplexH(z, 1, 2, zs, zh, &q, 1), 0);
  EXPECT_EQ(z.values(), (std::vector<Complex>{{1, -1}, {3, -1}, {5, 1}}));
  EXPECT_EQ(zs.values(), (std::vector<Complex>{{5, 1}}));
  EXPECT_EQ(q, 1);
}

// ---- BlockSum ----

TEST(BlockSum, MatchesReshapeSumsAndSplits) {
  for (const auto& c : LoadReference("streaming.txt")) {
    if (!StartsWith(c.name, "blocksum/")) continue;
    const int32_t L = int32_t(c.fields[0][0]);
    const std::vector<double>& x = c.fields[1];
    const int32_t n = int32_t(x.size());
    std::vector<double> one = x;
    double partial = 0;
    int32_t carried = 0, sums = -1;
    ASSERT_EQ(BlockSum(one.data(), n, L, &partial, &carried, 1, &sums), 0);
    ASSERT_EQ(size_t(sums), c.fields[2].size()) << c.name;
    EXPECT_EQ(carried, n % L);
    double scale = MaxAbs(x) * L;
    for (int32_t i = 0; i < sums; ++i) EXPECT_NEAR(one[size_t(i)], c.fields[2][size_t(i)], 4 * L * kEps * scale);
    for (uint32_t seed = 1; seed <= 5; ++seed) {
      std::vector<double> got;
      double ps = 0;
      int32_t pc = 0, at = 0;
      for (int32_t b : RandomSplit(n, seed, 3 * L + 1)) {
        std::vector<double> block(x.begin() + at, x.begin() + at + b);
        int32_t k;
        ASSERT_EQ(BlockSum(block.data(), b, L, &ps, &pc, 0, &k), 0);
        got.insert(got.end(), block.begin(), block.begin() + k);
        at += b;
      }
      EXPECT_EQ(got, std::vector<double>(one.begin(), one.begin() + sums)) << c.name << " split " << seed;
      EXPECT_EQ(ps, partial);
      EXPECT_EQ(pc, carried);
    }
  }
}

TEST(BlockSum, CarriesAndRejectsABadCount) {
  std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  double partial = 100;
  int32_t carried = 3, sums = 0;
  ASSERT_EQ(BlockSum(x.data(), 10, 4, &partial, &carried, 1, &sums), 0);
  EXPECT_EQ(sums, 2);
  EXPECT_EQ(x[0], 10);
  EXPECT_EQ(x[1], 26);
  EXPECT_EQ(partial, 19);
  EXPECT_EQ(carried, 2);
  // A carried count past the block would write more sums than samples.
  carried = 50;
  EXPECT_EQ(BlockSum(x.data(), 2, 4, &partial, &carried, 0, &sums), ErrInvalidOption);
  carried = -1;
  EXPECT_EQ(BlockSum(x.data(), 2, 4, &partial, &carried, 0, &sums), ErrInvalidOption);
  // Block length 1 or less: every sample is a sum, nothing changes.
  carried = 0;
  ASSERT_EQ(BlockSum(x.data(), 10, 1, &partial, &carried, 0, &sums), 0);
  EXPECT_EQ(sums, 10);
}

TEST(BlockSumHost, ComplexCarriesAcrossCalls) {
  HostArray<Complex> a(std::vector<Complex>{{1, 1}, {2, 0}, {3, -1}});
  AnakitComplex partial = {0, 0};
  int32_t carried = 0, sums = -1;
  ASSERT_EQ(BlockSumComplexH(a, 2, &partial, &carried, 1, &sums), 0);
  EXPECT_EQ(sums, 1);
  EXPECT_EQ(a.count(), 3);
  EXPECT_EQ(a.values()[0], Complex(3, 1));
  EXPECT_EQ(partial.re, 3);
  EXPECT_EQ(partial.im, -1);
  HostArray<Complex> b(std::vector<Complex>{{4, 4}});
  ASSERT_EQ(BlockSumComplexH(b, 2, &partial, &carried, 0, &sums), 0);
  EXPECT_EQ(sums, 1);
  EXPECT_EQ(b.values()[0], Complex(7, 3));
  HostArray<double> c(std::vector<double>{1, 2});
  double ps = 0;
  carried = 9;
  EXPECT_EQ(BlockSumH(c, 4, &ps, &carried, 0, &sums), ErrInvalidOption);
  EXPECT_EQ(carried, 9);
  EXPECT_EQ(sums, 0);
}

// ---- FrequencyShift ----

TEST(FrequencyShift, MatchesTheExponentialAndCarriesThePhase) {
  double worst = 0;
  for (const auto& c : LoadReference("streaming.txt")) {
    if (!StartsWith(c.name, "shift/")) continue;
    const double f = c.fields[0][0], fs = c.fields[0][1], phase0 = c.fields[0][2];
    const std::vector<Complex> x = FromPairs(c.fields[1]), want = FromPairs(c.fields[2]);
    const int32_t n = int32_t(x.size());
    // Both sides round an argument as large as 2 pi f/fs n.
    const double argument = std::fabs(phase0) + 2 * M_PI * std::fabs(f / fs) * n;
    const double tol = 8 * kEps * (argument + 1);
    std::vector<Complex> one = x;
    double phase = phase0;
    ASSERT_EQ(FrequencyShift(one.data(), n, f, fs, &phase), 0);
    EXPECT_NEAR(phase, c.fields[3][0], tol) << c.name;
    EXPECT_GE(phase, 0);
    EXPECT_LT(phase, 2 * M_PI);
    for (int32_t k = 0; k < n; ++k) {
      const double err = std::abs(one[size_t(k)] - want[size_t(k)]) / (std::abs(x[size_t(k)]) * tol);
      worst = std::max(worst, err);
      EXPECT_LE(err, 1) << c.name << " " << k;
    }
    // The real form on the real parts.
    std::vector<double> re(x.size());
    for (size_t k = 0; k < x.size(); ++k) re[k] = x[k].real();
    std::vector<Complex> out(x.size());
    double phaseReal = phase0;
    ASSERT_EQ(FrequencyShiftReal(re.data(), n, f, fs, &phaseReal, out.data()), 0);
    EXPECT_EQ(phaseReal, phase);
    for (int32_t k = 0; k < n; ++k) {
      const Complex e = std::polar(1.0, phase0 + 2 * M_PI * (f / fs) * k);
      EXPECT_LE(std::abs(out[size_t(k)] - re[size_t(k)] * e), std::fabs(re[size_t(k)]) * tol) << c.name << " " << k;
    }
    // Blocks restart from the rounded carried phase: equal to the rounding of the argument.
    std::vector<Complex> split = x;
    double ps = phase0;
    int32_t at = 0;
    for (int32_t b : RandomSplit(n, 7, 200)) {
      ASSERT_EQ(FrequencyShift(split.data() + at, b, f, fs, &ps), 0);
      at += b;
    }
    for (int32_t k = 0; k < n; ++k)
      EXPECT_LE(std::abs(split[size_t(k)] - one[size_t(k)]), 2 * std::abs(x[size_t(k)]) * tol) << c.name << " " << k;
    EXPECT_NEAR(ps, phase, tol);
  }
  std::printf("FrequencyShift: worst error %.3f of tolerance (8 eps of the phase argument)\n", worst);
}

TEST(FrequencyShift, ZeroFrequencyAndBadRates) {
  std::vector<Complex> x = {{1, 2}, {3, 4}};
  double phase = 1.25;
  ASSERT_EQ(FrequencyShift(x.data(), 2, 0, 1000, &phase), 0);
  EXPECT_EQ(x[1], Complex(3, 4));
  EXPECT_EQ(phase, 1.25);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double f, fs;
  };
  for (const Case& c : {Case{1, 0}, Case{1, kNaN}, Case{1, inf}, Case{kNaN, 1}, Case{inf, 1}}) {
    EXPECT_EQ(FrequencyShift(x.data(), 2, c.f, c.fs, &phase), ErrInvalidOption) << c.f << " " << c.fs;
    EXPECT_EQ(phase, 1.25);
  }
  double badPhase = kNaN;
  EXPECT_EQ(FrequencyShift(x.data(), 2, 1, 10, &badPhase), ErrNotFinite);
  // Zero frequency still writes the real samples out.
  const double re[2] = {-1.5, 2.5};
  std::vector<Complex> out(2, Complex(9, 9));
  ASSERT_EQ(FrequencyShiftReal(re, 2, 0, 10, &phase, out.data()), 0);
  EXPECT_EQ(out[0], Complex(-1.5, 0));
  EXPECT_EQ(out[1], Complex(2.5, 0));
}

TEST(FrequencyShiftHost, InPlaceRealAndFailures) {
  HostArray<Complex> z(std::vector<Complex>{{1, 0}, {1, 0}});
  double phase = 0;
  ASSERT_EQ(FrequencyShiftH(z, 1, 4, &phase), 0);  // a quarter turn per sample
  EXPECT_EQ(z.values()[0], Complex(1, 0));
  EXPECT_NEAR(z.values()[1].imag(), 1, 1e-15);
  EXPECT_NEAR(phase, M_PI, 1e-15);
  EXPECT_EQ(FrequencyShiftH(z, 1, 0, &phase), ErrInvalidOption);
  EXPECT_NEAR(phase, M_PI, 1e-15);
  HostArray<double> x(std::vector<double>{2, 3, 4});
  HostArray<Complex> out;
  ASSERT_EQ(FrequencyShiftRealH(x, 0, 4, &phase, out), 0);
  EXPECT_EQ(out.values(), (std::vector<Complex>{{2, 0}, {3, 0}, {4, 0}}));
  HostArray<double> empty;
  ASSERT_EQ(FrequencyShiftRealH(empty, 1, 0, &phase, out), 0);
  EXPECT_EQ(out.count(), 0);
}

// ---- LevelCrossings ----

struct Detector {
  std::vector<double> levels, previous, hysteresis;
  std::vector<int32_t> directions;
};

struct Crossings {
  std::vector<int32_t> indices, counts, found;
  std::vector<double> last;
};

Crossings Detect(const std::vector<double>& data, int32_t rows, int32_t cols, const Detector& d, int32_t m) {
  Crossings r{std::vector<int32_t>(size_t(std::max(0, rows * m)), -7), std::vector<int32_t>(size_t(rows), -7),
              std::vector<int32_t>(size_t(rows), -7), std::vector<double>(size_t(rows), kNaN)};
  EXPECT_EQ(LevelCrossings(data.data(), cols, rows, d.levels.data(), d.previous.data(), d.hysteresis.data(),
                           d.directions.data(), m, r.indices.data(), r.counts.data(), r.found.data(), r.last.data()),
            0);
  return r;
}

TEST(LevelCrossings, HysteresisRearmsAndRowsPack) {
  // Row 0 rises through 1 (hysteresis 0.5, armed below 0.5); row 1 falls through 0;
  // row 2 never crosses and takes one placeholder entry.
  const std::vector<double> data = {0.0, 1.2, 0.8, 1.5, 0.4, 1.0,   //
                                    1.0, -0.1, 0.2, 0.3, -0.2, 0.6,  //
                                    5.0, 6.0, 7.0, 8.0, 9.0, 9.5};
  const Detector d{{1.0, 0.0, 1.0}, {0.0, 0.0, 2.0}, {-0.5, 0.1, 0.5}, {1, 0, 1}};
  Crossings r = Detect(data, 3, 6, d, 4);
  // Row 0: armed from the previous sample 0; fires at 1.2 (col 1); 0.8 does not rearm
  // (not below 0.5); 0.4 rearms at col 4; fires at col 5.
  // Row 1: the previous sample 0 does not arm a falling detector (needs > 0.1); 1.0
  // arms; -0.1 fires at col 1; 0.2 rearms; -0.2 fires at col 4.
  EXPECT_EQ(r.counts, (std::vector<int32_t>{2, 2, 0}));
  EXPECT_EQ(r.found, (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(r.indices, (std::vector<int32_t>{1, 5, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.last, (std::vector<double>{1.0, 0.6, 9.5}));
  // Row 0 armed by an earlier sample, its last one inside the band: the carried value arms.
  const std::vector<double> band = {0.0, 0.7};
  const Detector one{{1.0}, {2.0}, {0.5}, {1}};
  r = Detect(band, 1, 2, one, 2);
  EXPECT_EQ(r.counts[0], 0);
  EXPECT_LT(r.last[0], 0.5);
  EXPECT_EQ(r.last[0], std::nextafter(0.5, 0.0));
  // At most m per row.
  r = Detect(data, 3, 6, d, 1);
  EXPECT_EQ(r.counts, (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(r.indices, (std::vector<int32_t>{1, 1, 0}));
}

TEST(LevelCrossings, ManyCrossingsDirectionsAndEmptyRows) {
  // 40 rising crossings in each of two rows: all 80 entries are written.
  std::vector<double> data;
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 80; ++i) data.push_back(i % 2 ? 1.0 : -1.0);
  const Detector rising{{0, 0}, {0, 0}, {0, 0}, {1, 1}};
  Crossings r = Detect(data, 2, 80, rising, 40);
  EXPECT_EQ(r.counts, (std::vector<int32_t>{40, 40}));
  EXPECT_EQ(r.indices[79], 79);
  EXPECT_EQ(r.indices[40], 1);
  // A direction other than 0 or 1 is a falling detector.
  const Detector odd{{0, 0}, {0, 0}, {0, 0}, {2, -3}};
  r = Detect(data, 2, 80, odd, 40);
  EXPECT_EQ(r.counts, (std::vector<int32_t>{39, 39}));
  EXPECT_EQ(r.indices[0], 2);
  // No samples: the previous last samples carry over; no room (m = 0): nothing written.
  const Detector carry{{0, 0}, {3, 4}, {0, 0}, {1, 1}};
  r = Detect({}, 2, 0, carry, 2);
  EXPECT_EQ(r.last, (std::vector<double>{3, 4}));
  EXPECT_EQ(r.indices, (std::vector<int32_t>{0, 0, 0, 0}));
  r = Detect(data, 2, 80, rising, 0);
  EXPECT_TRUE(r.indices.empty());
  EXPECT_EQ(r.counts, (std::vector<int32_t>{0, 0}));
}

TEST(LevelCrossings, StreamSplitEqualsOneCall) {
  std::mt19937 rng(3);
  std::normal_distribution<double> noise(0, 1);
  const int32_t cols = 500;
  std::vector<double> data(size_t(2 * cols));
  for (double& v : data) v = noise(rng);
  const Detector d{{0.2, -0.1}, {0, 0}, {0.3, 0.6}, {1, 0}};
  Crossings one = Detect(data, 2, cols, d, cols);
  for (int row = 0; row < 2; ++row) {
    std::vector<int32_t> got;
    Detector ds{{d.levels[size_t(row)]}, {d.previous[size_t(row)]}, {d.hysteresis[size_t(row)]},
                {d.directions[size_t(row)]}};
    int32_t at = 0;
    for (int32_t b : RandomSplit(cols, 11 + row, 40)) {
      std::vector<double> block(data.begin() + row * cols + at, data.begin() + row * cols + at + b);
      Crossings r = Detect(block, 1, b, ds, std::max(b, 1));
      for (int32_t k = 0; k < r.counts[0]; ++k) got.push_back(r.indices[size_t(k)] + at);
      ds.previous[0] = r.last[0];
      at += b;
    }
    std::vector<int32_t> want;
    int32_t offset = row == 0 ? 0 : std::max(one.counts[0], 1);
    for (int32_t k = 0; k < one.counts[size_t(row)]; ++k) want.push_back(one.indices[size_t(offset + k)]);
    EXPECT_EQ(got, want) << row;
    EXPECT_GT(want.size(), 20u);
  }
}

TEST(LevelCrossingsHost, SizesOutputsAndChecksRowInputs) {
  auto data = HostArray<double>::Matrix(2, 3, {0, 2, 0, 0, 0, 0});
  HostArray<double> levels(std::vector<double>{1, 1}), prev(std::vector<double>{0, 0}),
      hyst(std::vector<double>{0.5, 0.5});
  HostArray<int32_t> dirs(std::vector<int32_t>{1, 1});
  HostArray<int32_t> idx, counts, flags;
  int32_t status = -1;
  EXPECT_EQ(LevelCrossingsH(data, levels, prev, hyst, dirs, 3, idx, counts, flags, prev, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(idx.values(), (std::vector<int32_t>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(counts.values(), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(flags.values(), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(prev.values(), (std::vector<double>{0, 0}));
  HostArray<int32_t> shortDirs(std::vector<int32_t>{1});
  HostArray<double> last;
  LevelCrossingsH(data, levels, prev, hyst, shortDirs, 3, idx, counts, flags, last, &status);
  EXPECT_EQ(status, ErrSizeMismatch);
  EXPECT_EQ(idx.count(), 0);
  EXPECT_EQ(counts.count(), 0);
  // A failed sizing: ErrOutOfMemory in the status, the host's result returned, all emptied.
  AnakitHostFailResizeAt(2);
  int32_t r = LevelCrossingsH(data, levels, prev, hyst, dirs, 3, idx, counts, flags, last, &status);
  AnakitHostFailResizeAt(0);
  EXPECT_EQ(status, ErrOutOfMemory);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(idx.count(), 0);
  EXPECT_EQ(last.count(), 0);
}

namespace {

// One handle passed for two outputs: the later output decides the block, and no
// copy runs past it (indices of rows*m elements used to be copied into a block
// the counts had shrunk to rows).
TEST(LevelCrossingsHost, OneHandleForTwoOutputs) {
  auto data = HostArray<double>::Matrix(2, 3, {0, 2, 0, 0, 0, 0});
  HostArray<double> levels(std::vector<double>{1, 1}), prev(std::vector<double>{0, 0}),
      hyst(std::vector<double>{0.5, 0.5}), last;
  HostArray<int32_t> dirs(std::vector<int32_t>{1, 1});
  HostArray<int32_t> shared, flags;
  int32_t status = -1;
  AnakitHostSetMoveOnResize(1);
  EXPECT_EQ(LevelCrossingsH(data, levels, prev, hyst, dirs, 4, shared, shared, flags, last, &status), 0);
  AnakitHostSetMoveOnResize(0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(shared.values(), (std::vector<int32_t>{1, 0}));  // the counts
  EXPECT_EQ(flags.values(), (std::vector<int32_t>{1, 0}));
}

// The state the host carries changes only when the whole call succeeds, a failed
// copy-back of the data included; state arrays are emptied on every failure.
TEST(StreamingHost, CarriedStateSurvivesFailures) {
  HostArray<double> x(std::vector<double>{1, 2, 3, 4, 5});
  HostArray<double> sums(std::vector<double>{7}), history = HostArray<double>::Matrix(1, 3, {1, 2, 3});
  EXPECT_EQ(CascadedMovingSumH(x, 1, 3, sums, history, nullptr, 0), ErrInvalidOption);
  EXPECT_EQ(x.count(), 0);
  EXPECT_EQ(sums.count(), 0);
  EXPECT_EQ(history.dim(0), 0);
  EXPECT_EQ(history.dim(1), 0);

  HostArray<double> y(std::vector<double>{1, 2, 3, 4, 5});
  HostArray<double> s2(std::vector<double>{6}), h2 = HostArray<double>::Matrix(1, 3, {1, 2, 3});
  int32_t position = 1;
  AnakitHostFailResizeAt(1);  // the copy-back of the data
  EXPECT_EQ(CascadedMovingSumH(y, 1, 3, s2, h2, &position, 0), ErrOutOfMemory);
  AnakitHostFailResizeAt(0);
  EXPECT_EQ(position, 1);

  HostArray<double> z(std::vector<double>{1, 2, 3, 4, 5});
  double partial = 2.5;
  int32_t carried = 1, made = -1;
  AnakitHostFailResizeAt(1);
  EXPECT_EQ(BlockSumH(z, 4, &partial, &carried, 0, &made), ErrOutOfMemory);
  AnakitHostFailResizeAt(0);
  EXPECT_EQ(partial, 2.5);
  EXPECT_EQ(carried, 1);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(z.count(), 0);

  HostArray<Complex> w(std::vector<Complex>{{1, 0}, {0, 1}});
  double phase = 0.25;
  AnakitHostFailResizeAt(1);
  EXPECT_EQ(FrequencyShiftH(w, 1.0, 8.0, &phase), ErrOutOfMemory);
  AnakitHostFailResizeAt(0);
  EXPECT_EQ(phase, 0.25);
}

}  // namespace
