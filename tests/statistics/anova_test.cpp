#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/anova.hpp"
#include "support/host_array.hpp"
#include "support/reference_data.hpp"

using namespace anakit;
using anakit::test::HostArray;
using anakit::test::LoadReference;

namespace {

std::vector<int32_t> Ints(const std::vector<double>& v) { return std::vector<int32_t>(v.begin(), v.end()); }

void ExpectRelative(double got, double want, double tol, const std::string& what) {
  EXPECT_NEAR(got, want, tol * std::max(1.0, std::fabs(want))) << what;
}

}  // namespace

TEST(Anova, OneWayMatchesScipy) {
  for (const auto& c : LoadReference("anova.txt")) {
    if (c.name.rfind("oneway/", 0) != 0) continue;
    auto levels = Ints(c.fields[1]);
    OneWayAnovaResult r;
    ASSERT_EQ(OneWayAnova(c.fields[0].data(), levels.data(), int32_t(levels.size()), int32_t(c.fields[2][0]), &r), 0);
    // Shifted data keep their digits: the sums are taken about the first observation.
    ExpectRelative(r.F, c.fields[3][0], 1e-9, c.name + " F");
    ExpectRelative(r.p, c.fields[4][0], 1e-9, c.name + " p");
    ExpectRelative(r.ssBetween, c.fields[5][0], 1e-9, c.name + " ssBetween");
    ExpectRelative(r.ssWithin, c.fields[6][0], 1e-9, c.name + " ssWithin");
  }
}

TEST(Anova, OneWaySmallCaseAndErrors) {
  const double y[4] = {1, 2, 3, 4};
  const int32_t levels[4] = {0, 0, 1, 1};
  OneWayAnovaResult r;
  ASSERT_EQ(OneWayAnova(y, levels, 4, 2, &r), 0);
  EXPECT_DOUBLE_EQ(r.ssBetween, 4);
  EXPECT_DOUBLE_EQ(r.ssWithin, 1);
  EXPECT_DOUBLE_EQ(r.F, 8);
  EXPECT_NEAR(r.p, 1 - std::sqrt(0.8), 1e-15);  // F(1, 2) = t^2 with 2 df: 1 - sqrt(F/(F+2))
  EXPECT_EQ(OneWayAnova(y, levels, 0, 2, &r), ErrCountNotPositive);
  EXPECT_EQ(OneWayAnova(y, levels, 4, 4, &r), ErrLevelCount);
  const int32_t bad[4] = {0, 0, 1, 2};
  EXPECT_EQ(OneWayAnova(y, bad, 4, 2, &r), ErrLevelIndex);
  const int32_t gap[4] = {0, 0, 2, 2};
  EXPECT_EQ(OneWayAnova(y, gap, 4, 3, &r), ErrTooFewObservations);
  // No spread within the levels: F infinite, p 0, still a result.
  const double steps[4] = {1, 1, 3, 3};
  ASSERT_EQ(OneWayAnova(steps, levels, 4, 2, &r), 0);
  EXPECT_TRUE(std::isinf(r.F));
  EXPECT_EQ(r.p, 0);
}

TEST(Anova, TwoWayFixedMatchesReference) {
  for (const auto& c : LoadReference("anova.txt")) {
    if (c.name != "twoway/fixed") continue;
    auto a = Ints(c.fields[1]), b = Ints(c.fields[2]);
    const auto& d = c.fields[3];
    AnovaRow table[4];
    double p[3];
    ASSERT_EQ(TwoWayAnova(c.fields[0].data(), a.data(), b.data(), int32_t(a.size()), int32_t(d[0]), int32_t(d[1]),
                          int32_t(d[2]), table, p),
              0);
    const double* t = &table[0].SS;
    for (int i = 0; i < 16; ++i) ExpectRelative(t[i], c.fields[4][size_t(i)], 1e-10, "table " + std::to_string(i));
    for (int i = 0; i < 3; ++i) ExpectRelative(p[i], c.fields[5][size_t(i)], 1e-9, "p " + std::to_string(i));
  }
}

TEST(Anova, TwoWayWithoutReplication) {
  // 2 x 3, b = 1, both fixed: the error row carries the interaction.
  const double y[6] = {1, 2, 4, 2, 5, 3};
  const int32_t a[6] = {0, 0, 0, 1, 1, 1}, b[6] = {0, 1, 2, 0, 1, 2};
  AnovaRow t[4];
  double p[3];
  ASSERT_EQ(TwoWayAnova(y, a, b, 6, 1, 2, 3, t, p), 0);
  EXPECT_EQ(t[2].SS, 0);
  EXPECT_EQ(t[2].df, 0);
  EXPECT_EQ(t[2].F, 0);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(t[3].df, 2);
  EXPECT_EQ(t[3].F, 0);
  // Interaction of a 2 x 3 table: sum of squared residuals of the additive fit.
  EXPECT_NEAR(t[3].SS, 4, 1e-13);
  EXPECT_EQ(TwoWayAnova(y, a, b, 6, 1, -2, 3, t, p), ErrRandomNeedsReplication);
  EXPECT_EQ(TwoWayAnova(y, a, b, 6, 2, 2, 3, t, p), ErrDesignSize);
  EXPECT_EQ(TwoWayAnova(y, a, b, 6, 6, 1, 1, t, p), ErrLevelCount);
  const int32_t unbalanced[6] = {0, 0, 0, 0, 1, 1};
  EXPECT_EQ(TwoWayAnova(y, unbalanced, b, 6, 1, 2, 3, t, p), ErrUnbalancedDesign);
  // Products past int32 are a design-size error, not an overflow.
  EXPECT_EQ(TwoWayAnova(y, a, b, 6, 65536, 65536, 2, t, p), ErrDesignSize);
  // And past int64.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(TwoWayAnova(y, a, b, 6, kMax, kMax, -kMax, t, p), ErrDesignSize);
  AnovaRow t3[8];
  double p3[7];
  const int32_t c[6] = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(ThreeWayAnova(y, a, b, c, 6, kMax, kMax, kMax, -kMax, t3, p3), ErrDesignSize);
}

TEST(Anova, ThreeWayMatchesReference) {
  for (const auto& c : LoadReference("anova.txt")) {
    if (c.name.rfind("threeway/", 0) != 0) continue;
    auto a = Ints(c.fields[1]), b = Ints(c.fields[2]), cc = Ints(c.fields[3]);
    const auto& d = c.fields[4];
    AnovaRow table[8];
    double p[7];
    ASSERT_EQ(ThreeWayAnova(c.fields[0].data(), a.data(), b.data(), cc.data(), int32_t(a.size()), int32_t(d[0]),
                            int32_t(d[1]), int32_t(d[2]), int32_t(d[3]), table, p),
              0);
    for (int r = 0; r < 8; ++r) {
      ExpectRelative(table[r].SS, c.fields[5][size_t(r)], 1e-8, c.name + " SS row " + std::to_string(r));
      EXPECT_EQ(table[r].df, c.fields[6][size_t(r)]) << c.name;
    }
    EXPECT_EQ(table[7].F, 0);
    if (c.name == "threeway/random") {
      for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(table[e].F, -1);
        EXPECT_EQ(p[e], -1);
      }
      // Two-factor interactions against the three-factor one.
      EXPECT_NEAR(table[3].F, table[3].MS / table[6].MS, 1e-15 * table[3].F);
    } else {
      // A fixed, B and C random: A has no exact test; B against BC.
      EXPECT_EQ(table[0].F, -1);
      EXPECT_NEAR(table[1].F, table[1].MS / table[5].MS, 1e-15 * table[1].F);
    }
  }
}

TEST(Anova, ContingencyMatchesScipy) {
  for (const auto& c : LoadReference("anova.txt")) {
    if (c.name.rfind("contingency/", 0) != 0) continue;
    auto counts = Ints(c.fields[1]);
    double chi, p;
    ASSERT_EQ(ContingencyChiSquare(int32_t(c.fields[0][0]), int32_t(c.fields[0][1]), counts.data(), &chi, &p), 0);
    EXPECT_NEAR(chi, c.fields[2][0], 1e-12 * std::max(1.0, chi)) << c.name;
    ExpectRelative(p, c.fields[3][0], 1e-10, c.name + " p");
  }
  const int32_t emptyRow[4] = {0, 0, 3, 4};
  double chi, p;
  EXPECT_EQ(ContingencyChiSquare(2, 2, emptyRow, &chi, &p), ErrNaNResult);
  EXPECT_TRUE(std::isnan(chi) && std::isnan(p));
  EXPECT_EQ(ContingencyChiSquare(1, 2, emptyRow, &chi, &p), ErrTableTooSmall);
  EXPECT_EQ(ContingencyChiSquare(-1, 2, emptyRow, &chi, &p), ErrNegativeCount);
  const int32_t negative[4] = {1, -2, 3, 4};
  EXPECT_EQ(ContingencyChiSquare(2, 2, negative, &chi, &p), ErrNegativeCount);
}

TEST(AnovaEntries, TablesAndFailureValues) {
  HostArray<double> y({1, 2, 3, 4});
  HostArray<int32_t> levels(std::vector<int32_t>{0, 0, 1, 1}), shortLevels(std::vector<int32_t>{0, 1});
  int32_t k = 2, status = -1;
  double v[7];
  OneWayAnovaH(y, levels, &k, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(v[2], 8);
  OneWayAnovaH(y, shortLevels, &k, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &status);
  EXPECT_EQ(status, ErrSizeMismatch);
  for (double d : v) EXPECT_TRUE(std::isnan(d));

  HostArray<double> y6({1, 2, 4, 2, 5, 3}), table;
  HostArray<int32_t> a(std::vector<int32_t>{0, 0, 0, 1, 1, 1}), b(std::vector<int32_t>{0, 1, 2, 0, 1, 2});
  int32_t reps = 1, LA = 2, LB = 3;
  double pA, pB, pAB;
  TwoWayAnovaH(y6, a, b, &reps, &LA, &LB, table, &pA, &pB, &pAB, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(table.dim(0), 4);
  EXPECT_EQ(table.dim(1), 4);
  reps = 2;
  TwoWayAnovaH(y6, a, b, &reps, &LA, &LB, table, &pA, &pB, &pAB, &status);
  EXPECT_EQ(status, ErrDesignSize);
  EXPECT_EQ(table.dim(0), 0);
  EXPECT_EQ(table.dim(1), 0);
  EXPECT_TRUE(std::isnan(pA) && std::isnan(pAB));

  auto counts = HostArray<int32_t>::Matrix(2, 2, {5, 5, 5, 5});
  double chi, p;
  ContingencyChiSquareH(counts, &chi, &p, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(chi, 0);
  EXPECT_EQ(p, 1);
}
