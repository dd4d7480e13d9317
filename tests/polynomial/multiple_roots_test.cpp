#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/polynomial.hpp"
#include "support/host_array.hpp"
#include "support/reference_data.hpp"

using namespace anakit;
using anakit::test::HostArray;
using anakit::test::LoadReference;

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

struct RootsResult {
  ErrorCode code = 0;
  std::vector<Complex> roots, refined;
  std::vector<int32_t> multiplicities;
};

template <class T>
RootsResult FindRoots(const std::vector<T>& c, int32_t refine, double tolerance = 0) {
  RootsResult r;
  size_t n = std::max<size_t>(c.size(), 1);
  r.roots.assign(n, Complex(-99));
  r.refined.assign(n, Complex(-99));
  r.multiplicities.assign(n, -99);
  int32_t rootCount = -1, refinedCount = -1;
  if constexpr (std::is_same_v<T, double>)
    r.code = PolynomialRootsReal(c.data(), int32_t(c.size()), refine, tolerance, r.roots.data(), &rootCount,
                                 r.refined.data(), r.multiplicities.data(), &refinedCount);
  else
    r.code = PolynomialRootsComplex(c.data(), int32_t(c.size()), refine, tolerance, r.roots.data(), &rootCount,
                                    r.refined.data(), r.multiplicities.data(), &refinedCount);
  if (r.code != 0) return r;
  r.roots.resize(rootCount);
  r.refined.resize(refinedCount);
  r.multiplicities.resize(refine ? refinedCount : rootCount);
  return r;
}

// Ascending coefficients of prod (x - r)^m.
std::vector<Complex> Expand(const std::vector<Complex>& roots, const std::vector<int32_t>& mult) {
  std::vector<Complex> c{1.0};
  for (size_t i = 0; i < roots.size(); ++i)
    for (int k = 0; k < mult[i]; ++k) {
      std::vector<Complex> next(c.size() + 1, 0.0);
      for (size_t j = 0; j < c.size(); ++j) {
        next[j + 1] += c[j];
        next[j] -= roots[i] * c[j];
      }
      c = next;
    }
  return c;
}

}  // namespace

// Every reference root is found with its multiplicity, to the case's tolerance
// relative to max(1, |root|); refine = 0 finds the same structure.
TEST(PolynomialRootsMultiple, ReferenceRootsAndMultiplicities) {
  for (const auto& c : LoadReference("polynomial_roots.txt")) {
    SCOPED_TRACE(c.name);
    const bool isComplex = c.fields[0][0] != 0;
    const auto& cf = c.fields[1];
    const auto& ref = c.fields[2];
    const double tol = c.fields[3][0];
    std::vector<double> real;
    std::vector<Complex> cplx;
    for (size_t i = 0; i < cf.size(); i += 2) {
      real.push_back(cf[i]);
      cplx.emplace_back(cf[i], cf[i + 1]);
    }
    for (int32_t refine : {1, 0}) {
      RootsResult r = isComplex ? FindRoots(cplx, refine) : FindRoots(real, refine);
      ASSERT_EQ(r.code, 0);
      const auto& found = refine ? r.refined : r.roots;
      ASSERT_EQ(found.size() * 3, ref.size()) << "refine " << refine;
      double worst = 0;
      std::vector<bool> used(found.size(), false);
      for (size_t k = 0; k < ref.size(); k += 3) {
        Complex want(ref[k], ref[k + 1]);
        size_t best = found.size();
        for (size_t i = 0; i < found.size(); ++i)
          if (!used[i] && (best == found.size() || std::abs(found[i] - want) < std::abs(found[best] - want)))
            best = i;
        ASSERT_LT(best, found.size());
        used[best] = true;
        EXPECT_EQ(r.multiplicities[best], int32_t(ref[k + 2])) << want;
        if (refine) worst = std::max(worst, std::abs(found[best] - want) / std::max(1.0, std::abs(want)));
      }
      if (refine) {
        std::printf("  %-24s worst relative root error %.2e = %.0f ulps (tolerance %.0e = %.0f ulps)\n",
                    c.name.c_str(), worst, worst / kEpsilon, tol, tol / kEpsilon);
        EXPECT_LT(worst, tol);
        // Backward error: the coefficients rebuilt from the roots.
        std::vector<Complex> back = Expand(found, r.multiplicities);
        Complex lead = cplx.back();
        double err = 0, size = 0;
        for (size_t i = 0; i < back.size(); ++i) {
          err = std::max(err, std::abs(back[i] * lead - cplx[i]));
          size = std::max(size, std::abs(cplx[i]));
        }
        EXPECT_LT(err / size, 1e-10);
      }
    }
  }
}

TEST(PolynomialRootsMultiple, OrderZeroRootsAndTrailingZeros) {
  // x^3: one zero root of multiplicity 3 whatever refine is.
  for (int32_t refine : {0, 1}) {
    RootsResult r = FindRoots<double>({0, 0, 0, 1}, refine);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.roots, std::vector<Complex>{0.0});
    EXPECT_EQ(r.refined, std::vector<Complex>{0.0});
    EXPECT_EQ(r.multiplicities, std::vector<int32_t>{3});
  }
  // (x - 1)^2 (x + 2): decreasing modulus, multiplicities with the refined roots.
  RootsResult r = FindRoots<double>({2, -3, 0, 1}, 1);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.roots.size(), 2u);
  ASSERT_EQ(r.refined.size(), 2u);
  EXPECT_NEAR(std::abs(r.roots[0] + 2.0), 0, 1e-8);
  EXPECT_NEAR(std::abs(r.roots[1] - 1.0), 0, 1e-8);
  EXPECT_EQ(r.refined[0], Complex(-2));  // imaginary part cleared for a real stage I root
  EXPECT_NEAR(std::abs(r.refined[1] - 1.0), 0, 1e-15);
  EXPECT_EQ(r.multiplicities, (std::vector<int32_t>{1, 2}));
  // x^2 (x + 1): the zero root last, with its multiplicity, in both modes.
  for (int32_t refine : {0, 1}) {
    r = FindRoots<Complex>({0.0, 0.0, 1.0, 1.0}, refine);
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.roots.size(), 2u);
    EXPECT_NEAR(std::abs(r.roots[0] + 1.0), 0, 1e-12);
    EXPECT_EQ(r.roots[1], Complex(0));
    EXPECT_EQ(r.multiplicities, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(r.refined.size(), refine ? 2u : 0u);
  }
  // Trailing zeros are ignored; a non-positive tolerance is the default one.
  RootsResult a = FindRoots<double>({1, 1, 0, 0}, 1, -3), b = FindRoots<double>({1, 1}, 1, 1e-10);
  ASSERT_EQ(a.code, 0);
  EXPECT_EQ(a.refined, b.refined);
  EXPECT_EQ(a.refined, std::vector<Complex>{-1.0});
}

TEST(PolynomialRootsMultiple, NumpyScatteredFiveFoldRoot) {
  // (x - 1)^5 (x + 2)^2 (x^2 + 9): companion eigenvalues scatter the five-fold root by
  // about 1e-3; the structure gives it back to near full precision.
  std::vector<double> c = {-36, 144, -193, 61, 69, -49, 1, 3, -1, 1};
  RootsResult r = FindRoots(c, 1);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.refined.size(), 4u);
  EXPECT_EQ(r.multiplicities, (std::vector<int32_t>{1, 1, 2, 5}));  // 3i, -3i, -2, 1
  EXPECT_NEAR(r.refined[3].real(), 1, 1e-12);
  EXPECT_EQ(r.refined[3].imag(), 0);
  EXPECT_GT(r.refined[0].imag(), 0);  // the conjugate pair: positive imaginary part first
}

TEST(PolynomialRootsMultiple, ErrorsInCheckOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FindRoots<double>({}, 1).code, ErrCountNotPositive);
  EXPECT_EQ(FindRoots<double>({0, nan, 0}, 1).code, ErrNaNInput);
  EXPECT_EQ(FindRoots<Complex>({Complex(1, inf), 1.0}, 0).code, ErrNaNInput);
  EXPECT_EQ(FindRoots<double>({0, 0, 0}, 1).code, ErrPolynomialZero);
  EXPECT_EQ(FindRoots<double>({5, 0, 0}, 1).code, ErrOrderNotPositive);
  EXPECT_EQ(FindRoots<Complex>({Complex(0, 2)}, 0).code, ErrOrderNotPositive);
}

TEST(PolynomialRootsMultipleHost, SizesAndEmptiedHandlesOnFailure) {
  HostArray<double> coefficients(std::vector<double>{2, -3, 0, 1});
  HostArray<Complex> roots, refined;
  HostArray<int32_t> mult;
  EXPECT_EQ(PolynomialRootsRealH(coefficients, 7, 0.0, roots, refined, mult), 0);
  EXPECT_EQ(roots.count(), 2);
  EXPECT_EQ(refined.count(), 2);
  EXPECT_EQ(mult.values(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(coefficients.count(), 4);
  EXPECT_EQ(PolynomialRootsRealH(coefficients, 0, 0.0, roots, refined, mult), 0);
  EXPECT_EQ(roots.count(), 2);
  EXPECT_EQ(refined.count(), 0);
  EXPECT_EQ(mult.count(), 2);

  // (x - i)^2 (x + 1) = x^3 + (1 - 2i) x^2 - (1 + 2i) x - 1.
  HostArray<Complex> complexCoefficients(std::vector<Complex>{-1.0, Complex(-1, -2), Complex(1, -2), 1.0});
  EXPECT_EQ(PolynomialRootsComplexH(complexCoefficients, 1, 0.0, roots, refined, mult), 0);
  ASSERT_EQ(refined.count(), 2);
  EXPECT_EQ(mult.values(), (std::vector<int32_t>{2, 1}));  // equal modulus: larger real part first
  EXPECT_NEAR(std::abs(refined.values()[0] - Complex(0, 1)), 0, 1e-14);

  HostArray<Complex> bad(std::vector<Complex>{Complex(std::nan(""), 0), 1.0});
  EXPECT_EQ(PolynomialRootsComplexH(bad, 1, 0.0, roots, refined, mult), ErrNaNInput);
  EXPECT_EQ(bad.count(), 0);
  EXPECT_EQ(roots.count(), 0);
  EXPECT_EQ(refined.count(), 0);
  EXPECT_EQ(mult.count(), 0);
  HostArray<double> empty;
  EXPECT_EQ(PolynomialRootsRealH(empty, 1, 0.0, roots, refined, mult), ErrCountNotPositive);

  // Degrees above 200 are refused; zero highest coefficients do not count.
  std::vector<double> high(202, 0.0);
  high[0] = high[201] = 1;
  EXPECT_EQ(PolynomialRootsRealH(HostArray<double>(high), 0, 0.0, roots, refined, mult), ErrArrayTooLarge);
  EXPECT_EQ(roots.count(), 0);
  std::vector<double> padded(304, 0.0);
  padded[0] = padded[3] = 1;  // 1 + x^3
  EXPECT_EQ(PolynomialRootsRealH(HostArray<double>(padded), 0, 0.0, roots, refined, mult), 0);
  EXPECT_EQ(roots.count(), 3);

  // A refused resize is reported with the host's own result (1 for the test host).
  HostArray<double> cubic(std::vector<double>{2, -3, 0, 1});
  AnakitHostFailResizeAt(2);
  EXPECT_EQ(PolynomialRootsRealH(cubic, 1, 0.0, roots, refined, mult), 1);
  AnakitHostFailResizeAt(0);
  EXPECT_EQ(cubic.count(), 0);
  EXPECT_EQ(roots.count(), 0);
  EXPECT_EQ(mult.count(), 0);
}

// -0.5 x^2 + 2 x + 3.5 has the simple roots 2 +- sqrt(11); a tolerance of 1 makes
// stage I report one double root, stage II cannot fit it and the companion
// eigenvalues are returned: roots keeps the stage I root, so the counts differ.
// refine = 0 runs no stage II and reports the stage I structure.
TEST(PolynomialRootsMultiple, FallbackToCompanionEigenvalues) {
  const std::vector<double> c = {3.5, 2, -0.5};
  const double s = std::sqrt(11.0);
  RootsResult r = FindRoots(c, 1, 1.0);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.roots.size(), 1u);
  ASSERT_EQ(r.refined.size(), 2u);
  EXPECT_EQ(r.multiplicities, (std::vector<int32_t>{1, 1}));
  std::vector<double> got = {r.refined[0].real(), r.refined[1].real()};
  std::sort(got.begin(), got.end());
  EXPECT_NEAR(got[0], 2 - s, 1e-14);
  EXPECT_NEAR(got[1], 2 + s, 1e-14);
  r = FindRoots(c, 0, 1.0);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.roots.size(), 1u);
  EXPECT_EQ(r.refined.size(), 0u);
  EXPECT_EQ(r.multiplicities, std::vector<int32_t>{2});

  HostArray<double> coefficients(c);
  HostArray<Complex> roots, refined;
  HostArray<int32_t> mult;
  EXPECT_EQ(PolynomialRootsRealH(coefficients, 1, 1.0, roots, refined, mult), 0);
  EXPECT_EQ(roots.count(), 1);
  EXPECT_EQ(refined.count(), 2);
  EXPECT_EQ(mult.count(), 2);
}

// Coefficients of extreme range: stage I overflows and the companion eigenvalues
// serve; a polynomial whose monic form overflows is refused with ErrNotFinite.
TEST(PolynomialRootsMultiple, ExtremeCoefficientRange) {
  // 1e300 x^3 + 1e-200 x^2 + 1e200 x + 1: roots about -1e-200 and +-1e-50 i.
  RootsResult r = FindRoots<double>({1, 1e200, 1e-200, 1e300}, 1);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.refined.size(), 3u);
  int real = 0, imag = 0;
  for (Complex z : r.refined) {
    if (std::fabs(z.imag()) < 1e-60) {
      EXPECT_NEAR(z.real() / -1e-200, 1, 1e-12);
      ++real;
    } else {
      EXPECT_NEAR(std::fabs(z.imag()) / 1e-50, 1, 1e-12);
      ++imag;
    }
  }
  EXPECT_EQ(real, 1);
  EXPECT_EQ(imag, 2);
  EXPECT_EQ(FindRoots<double>({1e300, 1, 1e-300}, 1).code, ErrNotFinite);
}
