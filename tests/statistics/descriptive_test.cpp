#include <gtest/gtest.h>

#include <cfloat>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/descriptive.hpp"
#include "support/host_array.hpp"
#include "support/reference_data.hpp"

using namespace anakit;
using anakit::test::HostArray;
using anakit::test::LoadReference;
using anakit::test::UlpDistance;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(Descriptive, SummariesMatchNumpyAndScipy) {
  double worst = 0;
  for (const auto& c : LoadReference("descriptive.txt")) {
    if (c.name.rfind("summary/", 0) != 0) continue;
    const auto& x = c.fields[0];
    int32_t n = int32_t(x.size());
    double mean, median, rms, m2, m3, m4;
    ASSERT_EQ(Mean(x.data(), n, &mean), 0);
    ASSERT_EQ(Median(x.data(), n, &median), 0);
    ASSERT_EQ(RootMeanSquare(x.data(), n, &rms), 0);
    ASSERT_EQ(MomentAboutMean(x.data(), n, 2, &m2), 0);
    ASSERT_EQ(MomentAboutMean(x.data(), n, 3, &m3), 0);
    ASSERT_EQ(MomentAboutMean(x.data(), n, 4, &m4), 0);
    EXPECT_EQ(median, c.fields[2][0]) << c.name;
    for (auto [got, want, tol] : {std::tuple{mean, c.fields[1][0], 64.0}, {rms, c.fields[3][0], 4.0},
                                  {m2, c.fields[4][0], 64.0}, {m4, c.fields[6][0], 256.0}}) {
      worst = std::max(worst, UlpDistance(got, want));
      EXPECT_LE(UlpDistance(got, want), tol) << c.name << " got " << got << " want " << want;
    }
    EXPECT_NEAR(m3, c.fields[5][0], 1e-12 * m2 * std::sqrt(m2)) << c.name;
  }
  std::printf("descriptive statistics: worst error %.1f ulps\n", worst);
}

TEST(Descriptive, HistogramMatchesNumpy) {
  for (const auto& c : LoadReference("descriptive.txt")) {
    if (c.name.rfind("histogram/", 0) != 0) continue;
    const auto& x = c.fields[0];
    std::vector<double> centres(7);
    std::vector<int32_t> counts(7);
    ASSERT_EQ(Histogram(x.data(), int32_t(x.size()), centres.data(), counts.data(), 7), 0);
    for (int b = 0; b < 7; ++b) {
      EXPECT_EQ(counts[size_t(b)], int32_t(c.fields[1][size_t(b)])) << c.name << " bin " << b;
      EXPECT_NEAR(centres[size_t(b)], c.fields[2][size_t(b)], 1e-13) << c.name;
    }
  }
}

TEST(Descriptive, ExactModesMatchMultimode) {
  for (const auto& c : LoadReference("descriptive.txt")) {
    if (c.name.rfind("mode/", 0) != 0) continue;
    const auto& x = c.fields[0];
    std::vector<double> modes(x.size());
    int32_t count = -1;
    ASSERT_EQ(Mode(x.data(), int32_t(x.size()), 0, modes.data(), &count), 0);
    modes.resize(size_t(count));
    EXPECT_EQ(modes, c.fields[1]) << c.name;
  }
}

TEST(Descriptive, SmallCases) {
  double r;
  const double odd[3] = {3, 1, 2}, even[4] = {4, 1, 3, 2};
  Median(odd, 3, &r);
  EXPECT_EQ(r, 2);
  Median(even, 4, &r);
  EXPECT_EQ(r, 2.5);
  const double huge[2] = {DBL_MAX, DBL_MAX};
  Median(huge, 2, &r);
  EXPECT_EQ(r, DBL_MAX);
  const double withNaN[3] = {1, kNaN, 2};
  EXPECT_EQ(Median(withNaN, 3, &r), ErrNaNResult);
  EXPECT_TRUE(std::isnan(r));

  double modes[5];
  int32_t count = -1;
  const double none[3] = {1, 2, 3};
  Mode(none, 3, 0, modes, &count);
  EXPECT_EQ(count, 0);
  const double one[1] = {7};
  Mode(one, 1, 0, modes, &count);
  EXPECT_EQ(count, 0);
  // Infinities match only themselves; NaNs are runs of one.
  const double infs[5] = {-kInf, 1, 1, kInf, kNaN};
  Mode(infs, 5, 0, modes, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(modes[0], 1);
  // Binned: all values equal gives the maximum.
  const double same[3] = {2, 2, 2};
  Mode(same, 3, 4, modes, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(modes[0], 2);
  const double binned[5] = {0, 0.1, 0.2, 5, 10};  // 3 bins: [0, 10/3) holds three
  Mode(binned, 5, 3, modes, &count);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(modes[0], 10.0 / 6, 1e-15);

  // More bins than values: 2^20 bins of width 2^-20 over [0, 1] put 0.25 and 0.75
  // at the low ends of their bins; an odd bin count centres the middle bin on 0.5.
  const double quarters[6] = {0, 0.25, 0.25, 0.75, 0.75, 1};
  Mode(quarters, 6, 1 << 20, modes, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(modes[0], 0.25 + 0x1p-21);
  EXPECT_EQ(modes[1], 0.75 + 0x1p-21);
  const double halves[4] = {0, 0.5, 0.5, 1};
  Mode(halves, 4, std::numeric_limits<int32_t>::max(), modes, &count);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(modes[0], 0.5, 1e-15);
  // A span below the resolution of the bins (infinite bins per unit) still bins.
  const double subnormalSpan[3] = {-1e-320, 0, 0};
  Mode(subnormalSpan, 3, std::numeric_limits<int32_t>::max(), modes, &count);
  EXPECT_EQ(count, 1);

  const double x[3] = {1, 2, 3}, y[2] = {1, 2};
  EXPECT_EQ(MeanSquaredError(x, 3, y, 2, &r), WarnLengthsDiffer);
  EXPECT_EQ(r, 0);
  const double v[4] = {1, 2, 3, 4};
  MomentAboutMean(v, 4, 2, &r);
  EXPECT_EQ(r, 1.25);  // population variance
  EXPECT_EQ(MomentAboutMean(v, 4, 0, &r), ErrOrderNotPositive);
  // Huge orders of deviations +-1: (-1)^k + 1^k over 2 is 0 for odd k, 1 for even k.
  const double unit[2] = {-1, 1};
  MomentAboutMean(unit, 2, std::numeric_limits<int32_t>::max(), &r);
  EXPECT_EQ(r, 0);
  MomentAboutMean(unit, 2, std::numeric_limits<int32_t>::max() - 1, &r);
  EXPECT_EQ(r, 1);
  const double big[2] = {1e200, -1e200};
  RootMeanSquare(big, 2, &r);
  EXPECT_EQ(r, 1e200);
  const double tiny[2] = {3e-170, 4e-170};
  RootMeanSquare(tiny, 2, &r);
  EXPECT_NEAR(r, 5e-170 / std::sqrt(2.0), 1e-184);
  for (auto f : {Mean, RootMeanSquare, Median}) EXPECT_EQ(f(v, 0, &r), ErrCountNotPositive);
}

TEST(Histogram, EqualValuesAndNonFiniteSamples) {
  double centres[3];
  int32_t counts[3];
  const double same[4] = {5, 5, 5, 5};
  ASSERT_EQ(Histogram(same, 4, centres, counts, 3), 0);
  EXPECT_EQ(counts[2], 4);
  EXPECT_EQ(counts[0] + counts[1], 0);
  EXPECT_EQ(centres[0], 5);
  const double mixed[6] = {kNaN, 0, 1, kInf, 3, -kInf};
  ASSERT_EQ(Histogram(mixed, 6, centres, counts, 3), 0);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 1);
  EXPECT_EQ(centres[1], 1.5);
  const double wide[3] = {-DBL_MAX, 0, DBL_MAX};
  ASSERT_EQ(Histogram(wide, 3, centres, counts, 3), 0);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 1);
  EXPECT_NEAR(centres[1], 0, 1e-15 * DBL_MAX);
}

TEST(GeneralHistogram, IntervalsAndOutsideCounts) {
  const HistogramInterval iv[2] = {{0, 1, 0}, {1, 2, 2}};
  const double x[5] = {-1, 0.5, 1, 2, 5};
  int32_t counts[2];
  OutsideCounts out;
  ASSERT_EQ(GeneralHistogram(x, 5, iv, 2, counts, &out), 0);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(out.outside, 2);
  EXPECT_EQ(out.below, 1);
  EXPECT_EQ(out.above, 1);
  ASSERT_EQ(GeneralHistogram(x, 5, iv, 0, counts, &out), 0);
  EXPECT_EQ(out.outside, 5);
  // Overlapping intervals count a value in each; types decide the ends.
  const HistogramInterval ends[4] = {{0, 1, 2}, {0, 1, 1}, {0, 1, 3}, {0, 1, 7}};
  const double y[2] = {0, 1};
  int32_t c4[4];
  ASSERT_EQ(GeneralHistogram(y, 2, ends, 4, c4, &out), 0);
  EXPECT_EQ(c4[0], 2);
  EXPECT_EQ(c4[1], 1);
  EXPECT_EQ(c4[2], 0);
  EXPECT_EQ(c4[3], 2);
  EXPECT_EQ(out.outside, 0);
  // A value below the first interval is outside, whatever the later ones hold.
  const HistogramInterval late[2] = {{1, 2, 0}, {0, 5, 2}};
  int32_t c2[2];
  ASSERT_EQ(GeneralHistogram(y, 1, late, 2, c2, &out), 0);
  EXPECT_EQ(c2[1], 0);
  EXPECT_EQ(out.below, 1);
}

TEST(DescriptiveEntries, ResultsAndFailureValues) {
  HostArray<double> x({1, 2, 3, 4}), empty;
  double r = 0;
  int32_t status = -1;
  MeanH(x, &r, &status);
  EXPECT_EQ(r, 2.5);
  MeanH(empty, &r, &status);
  EXPECT_EQ(status, ErrCountNotPositive);
  EXPECT_TRUE(std::isnan(r));
  HostArray<double> y({1, 2});
  MeanSquaredErrorH(x, y, &r, &status);
  EXPECT_EQ(status, WarnLengthsDiffer);
  EXPECT_EQ(r, 0);
  int32_t order = 2;
  MomentAboutMeanH(x, &order, &r, &status);
  EXPECT_EQ(r, 1.25);

  HostArray<double> pair({1, 2, 2, 3, 3}), modes({9});
  EXPECT_EQ(ModeH(pair, 0, modes), 0);
  EXPECT_EQ(modes.values(), (std::vector<double>{2, 3}));
  EXPECT_EQ(ModeH(empty, 0, modes), ErrCountNotPositive);
  EXPECT_EQ(modes.count(), 0);

  HostArray<int32_t> counts;
  HostArray<double> centres;
  int32_t bins = 2;
  HistogramH(x, &bins, counts, centres, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(counts.values(), (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(centres.values(), (std::vector<double>{1.75, 3.25}));
  bins = 0;
  HistogramH(x, &bins, counts, centres, &status);
  EXPECT_EQ(status, ErrCountNotPositive);
  EXPECT_EQ(counts.count(), 0);
  EXPECT_EQ(centres.count(), 0);
}

TEST(DescriptiveEntries, GeneralHistogramThroughHostArrays) {
  // Host elements of the interval array are packed 20-byte records.
  HistogramIntervalRecord iv[2] = {{0, 1, 0}, {1, 2, 2}};
  ArrayHandle intervals = AnakitHostNewRecordVector(2, int32_t(sizeof(HistogramIntervalRecord)), iv);
  HostArray<double> x({-1, 0.5, 1, 2, 5}), empty;
  HostArray<int32_t> counts;
  OutsideCountsRecord out{9, 9, 9};
  int32_t status = -1;
  GeneralHistogramH(x, intervals, counts, &out, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(counts.values(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(out.outside, 2);
  EXPECT_EQ(out.below, 1);
  EXPECT_EQ(out.above, 1);
  GeneralHistogramH(empty, intervals, counts, &out, &status);
  EXPECT_EQ(status, ErrCountNotPositive);
  EXPECT_EQ(counts.count(), 0);
  EXPECT_EQ(out.outside, 0);
  EXPECT_EQ(out.above, 0);
  AnakitHostFreeArray(intervals);
}
