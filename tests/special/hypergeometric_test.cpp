// Fixed results, failure values and hook classes of 2F1, M and U, and their host
// entries (x first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "anakit/anakit.h"
#include "anakit/hypergeometric.hpp"
#include "support/bessel_fixed_cases.hpp"

using namespace anakit;
using namespace anakit::test;

TEST(Hyper2F1, ClosedFormsPolesAndDomain) {
  for (double x : {-0.9, 0.3, 0.8}) {
    EXPECT_NEAR(Hyper2F1(1.7, 2.2, 2.2, x), std::pow(1 - x, -1.7), 1e-15 * std::pow(1 - x, -1.7)) << x;
    // 2F1(-2, b; c; x) = 1 - 2bx/c + b(b+1)x^2/(c(c+1)).
    double b = 1.5, c = 3.3;
    EXPECT_NEAR(Hyper2F1(-2, b, c, x), 1 - 2 * b * x / c + b * (b + 1) * x * x / (c * (c + 1)), 1e-15) << x;
  }
  CheckFixed({
      {"2F1(1, 1; 1.5; 1): a + b >= c at x = 1", [] { return Hyper2F1(1, 1, 1.5, 1); }, kNaN, 0},
      {"2F1(1, 1; -2; 0.5): pole of c", [] { return Hyper2F1(1, 1, -2, 0.5); }, kInf, 2},
      {"2F1(1, 2; 3; 1.5): |x| > 1", [] { return Hyper2F1(1, 2, 3, 1.5); }, kNaN, 0},
      {"2F1 NaN argument", [] { return Hyper2F1(1, 2, 3, kNaN); }, kNaN, kNoHook},
      // A polynomial is finite at x = 1 (Chu-Vandermonde): (c - b)_3 / (c)_3.
      {"2F1(-3, 2.5; 1.2; 1)", [] { return Hyper2F1(-3, 2.5, 1.2, 1); }, Hyper2F1Series(-3, 2.5, 1.2, 1), kNoHook},
  });
  // c - a - b one rounding away from 6 is the logarithmic case, not a pole.
  EXPECT_NEAR(Hyper2F1(2.7, 0.4, 9.1, 0.8), 1.1224, 1e-4);
  EXPECT_TRUE(std::isfinite(Hyper2F1(2.7, 0.4, 9.1, 0.8)));
  // Gauss's sum at x = 1: 2F1(0.5, 1.5; 4; 1) = Gamma(4) Gamma(2) / (Gamma(3.5) Gamma(2.5)).
  EXPECT_NEAR(Hyper2F1(0.5, 1.5, 4, 1), 6.0 / (3.323350970447843 * 1.329340388179137), 1e-15);
}

TEST(Kummer1F1, LimitsAndTransformation) {
  CheckFixed({
      {"M(a, b, 0)", [] { return Kummer1F1(2.5, -1.5, 0); }, 1.0, kNoHook},
      {"M(+Inf, +Inf, 2)", [] { return Kummer1F1(kInf, kInf, 2); }, std::exp(2.0), kNoHook},
      {"M(1, +Inf, 2)", [] { return Kummer1F1(1, kInf, 2); }, 1.0, kNoHook},
      {"M(+Inf, 2, 3)", [] { return Kummer1F1(kInf, 2, 3); }, kInf, kNoHook},
      {"M(-Inf, 2, 3)", [] { return Kummer1F1(-kInf, 2, 3); }, kNaN, kNoHook},
      {"M(NaN, 2, 3)", [] { return Kummer1F1(kNaN, 2, 3); }, kNaN, kNoHook},
  });
  // M(1, 1, -25) = e^-25 through Kummer's transformation.
  EXPECT_NEAR(Kummer1F1(1, 1, -25) / std::exp(-25.0), 1.0, 1e-14);
  // Where every direct form cancels, the recurrence in b, flagged as a possible
  // loss of precision (mpmath's value).
  EXPECT_EQ(BesselHookCalls([] { EXPECT_NEAR(Kummer1F1(30, 0.5, -25) / -2.6466451782294028e-06, 1.0, 1e-13); }),
            std::vector<int32_t>{4});
}

TEST(TricomiU, OriginPolynomialsAndIntegerB) {
  CheckFixed({
      {"U(a, b, 0)", [] { return TricomiU(1.5, 0.5, 0); }, kInf, 1},
      {"U(a, b, -1)", [] { return TricomiU(1.5, 0.5, -1); }, kNaN, 0},
      {"U(-2, 1, 3) = x^2 - 4x + 2", [] { return TricomiU(-2, 1, 3); }, -1.0, kNoHook},
  });
  // U(1, 1, x) = e^x E1(x); E1(10) = 4.156968929685324e-06.
  EXPECT_NEAR(TricomiU(1, 1, 10) / (std::exp(10.0) * 4.156968929685324e-06), 1.0, 1e-14);
  // U(a, a + 1, x) = x^-a.
  EXPECT_NEAR(TricomiU(0.7, 1.7, 2.5), std::pow(2.5, -0.7), 1e-15);
  EXPECT_NEAR(TricomiUSeries(0.7, 2.0, 2.5) / TricomiU(0.7, 2.0, 2.5), 1.0, 1e-14);
}

TEST(HypergeometricHostEntries, XComesFirst) {
  double r = 0;
  Hyper2F1H(0.3, 1.5, 2.5, 3.5, &r);
  EXPECT_EQ(r, Hyper2F1(1.5, 2.5, 3.5, 0.3));
  Kummer1F1H(2.0, 0.5, 1.5, &r);
  EXPECT_EQ(r, Kummer1F1(0.5, 1.5, 2.0));
  TricomiUH(2.0, 0.5, 1.5, &r);
  EXPECT_EQ(r, TricomiU(0.5, 1.5, 2.0));
}

namespace {

// U(a, b, x) near x = 0 is Gamma(1-b)/Gamma(a-b+1) + Gamma(b-1)/Gamma(a) x^(1-b)
// up to relative terms of order x (DLMF 13.2.16 and 13.2.17 summed): at the
// tiniest x the bounds of the quadrature overflowed, and values the Kummer series
// had to full precision were replaced by a coarse quadrature.
TEST(TricomiU, TinyArgumentsMatchTheLeadingTerms) {
  struct Case {
    double a, b;
  };
  double worst = 0;
  for (double x : {5e-324, 1e-310, 1e-300, 1e-20}) {
    for (Case c : {Case{0.5, -4.5}, Case{2.5, 0.25}, Case{7.5, 0.9}, Case{20.5, -1.5}, Case{1.5, 1.5},
                   Case{2.5, 1.5}, Case{0.5, 1.25}}) {
      const double lead = std::tgamma(1 - c.b) / std::tgamma(c.a - c.b + 1);
      const double pole = std::tgamma(c.b - 1) / std::tgamma(c.a) * std::pow(x, 1 - c.b);
      const double want = lead + pole;
      if (!std::isfinite(want)) continue;
      const double got = TricomiU(c.a, c.b, x);
      const double rel = std::fabs(got - want) / std::fabs(want);
      worst = std::max(worst, rel);
      EXPECT_LT(rel, 1e-13) << c.a << " " << c.b << " " << x << ": " << got << " vs " << want;
    }
  }
  std::printf("TricomiU at tiny x: worst relative error %.2e (tolerance 1e-13)\n", worst);
}

}  // namespace
