// Statuses, identities and host entries of the complex Bessel family.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>

#include "anakit/anakit.h"
#include "anakit/complex_bessel.hpp"

using namespace anakit;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Complex Value(ErrorCode (*f)(const Complex*, double, int32_t, Complex*), Complex z, double v, int32_t s = 0) {
  Complex w;
  EXPECT_EQ(f(&z, v, s, &w), 0) << z << " v=" << v;
  return w;
}
Complex H(int32_t kind, Complex z, double v, int32_t s = 0) {
  Complex w;
  EXPECT_EQ(ComplexHankel(&z, v, kind, s, &w), 0) << z << " v=" << v;
  return w;
}
Complex Airy(bool bi, int32_t id, Complex z, int32_t s = 0) {
  Complex w;
  EXPECT_EQ(bi ? ComplexAiryBi(&z, id, s, &w) : ComplexAiryAi(&z, id, s, &w), 0) << z;
  return w;
}

bool IsNaN(Complex w) { return std::isnan(w.real()) && std::isnan(w.imag()); }

// Points off the negative real axis in all four quadrants, small to large.
const Complex kPoints[] = {{0.3, 0.1},   {2.0, -1.5},  {-1.2, 0.7}, {-3.0, -4.0}, {0.1, 9.0},
                           {15.0, 2.0},  {-25.0, 3.0}, {4.0, -30.0}, {-60.0, -1.0}, {0.0, 7.5}};
const double kOrders[] = {0.0, 0.4, 1.0, 3.5, 12.0, 45.25};

}  // namespace

// The Wronskians W{K, I} = 1/z and W{J, Y} = 2/(pi z), relative to the sizes of their terms.
TEST(ComplexBesselIdentities, Wronskians) {
  for (Complex z : kPoints) {
    for (double v : kOrders) {
      Complex i0 = Value(ComplexBesselI, z, v), i1 = Value(ComplexBesselI, z, v + 1);
      Complex k0 = Value(ComplexBesselK, z, v), k1 = Value(ComplexBesselK, z, v + 1);
      double size = std::abs(i0 * k1) + std::abs(i1 * k0);
      EXPECT_LE(std::abs(i0 * k1 + i1 * k0 - 1.0 / z), 2e-14 * size * std::fmax(1.0, std::abs(z) / 10))
          << "IK " << z << " v=" << v;
      Complex j0 = Value(ComplexBesselJ, z, v), j1 = Value(ComplexBesselJ, z, v + 1);
      Complex y0 = Value(ComplexBesselY, z, v), y1 = Value(ComplexBesselY, z, v + 1);
      size = std::abs(j1 * y0) + std::abs(j0 * y1);
      EXPECT_LE(std::abs(j1 * y0 - j0 * y1 - 2.0 / (M_PI * z)), 2e-14 * size * std::fmax(1.0, std::abs(z) / 10))
          << "JY " << z << " v=" << v;
    }
    Complex ai = Airy(false, 0, z), aip = Airy(false, 1, z), bi = Airy(true, 0, z), bip = Airy(true, 1, z);
    double size = std::abs(ai * bip) + std::abs(aip * bi);
    EXPECT_LE(std::abs(ai * bip - aip * bi - 1.0 / M_PI), 2e-14 * size * std::fmax(1.0, std::pow(std::abs(z), 1.5) / 10))
        << "Airy " << z;
  }
}

// J = (H1 + H2)/2, Y = (H1 - H2)/(2i), and f(conj z) = conj f(z) (H1 and H2 swap).
TEST(ComplexBesselIdentities, HankelSumsAndConjugateSymmetry) {
  for (Complex z : kPoints) {
    for (double v : kOrders) {
      Complex h1 = H(1, z, v), h2 = H(2, z, v);
      Complex j = Value(ComplexBesselJ, z, v), y = Value(ComplexBesselY, z, v);
      double size = std::abs(h1) + std::abs(h2);
      EXPECT_LE(std::abs(j - 0.5 * (h1 + h2)), 1e-14 * size * std::fmax(1.0, std::abs(z) / 10)) << z << " v=" << v;
      EXPECT_LE(std::abs(y - (h1 - h2) / Complex(0, 2)), 1e-14 * size * std::fmax(1.0, std::abs(z) / 10))
          << z << " v=" << v;
      Complex zc = std::conj(z);
      for (auto f : {ComplexBesselJ, ComplexBesselY, ComplexBesselI, ComplexBesselK}) {
        Complex a = Value(f, z, v), b = Value(f, zc, v);
        EXPECT_LE(std::abs(b - std::conj(a)), 4e-16 * std::abs(a)) << z << " v=" << v;
      }
      EXPECT_LE(std::abs(H(1, zc, v) - std::conj(h2)), 4e-16 * std::abs(h2)) << z << " v=" << v;
    }
  }
}

// Scaled values equal the plain ones times the documented factors.
TEST(ComplexBesselIdentities, ScaledOverPlain) {
  const Complex i(0, 1);
  for (Complex z : kPoints) {
    double v = 1.5;
    auto check = [&](Complex plain, Complex scaled, Complex factor, const char* what) {
      EXPECT_LE(std::abs(scaled - plain * factor), 2e-15 * std::abs(scaled) * std::fmax(1.0, std::abs(z)))
          << what << " " << z;
    };
    double ax = std::fabs(z.real()), ay = std::fabs(z.imag());
    check(Value(ComplexBesselJ, z, v), Value(ComplexBesselJ, z, v, 1), std::exp(-ay), "J");
    check(Value(ComplexBesselY, z, v), Value(ComplexBesselY, z, v, 1), std::exp(-ay), "Y");
    check(Value(ComplexBesselI, z, v), Value(ComplexBesselI, z, v, 1), std::exp(-ax), "I");
    check(Value(ComplexBesselK, z, v), Value(ComplexBesselK, z, v, 1), std::exp(z), "K");
    check(H(1, z, v), H(1, z, v, 1), std::exp(-i * z), "H1");
    check(H(2, z, v), H(2, z, v, 1), std::exp(i * z), "H2");
    Complex zeta = 2.0 / 3.0 * z * std::sqrt(z);
    check(Airy(false, 0, z), Airy(false, 0, z, 1), std::exp(zeta), "Ai");
    check(Airy(true, 1, z), Airy(true, 1, z, 1), std::exp(-std::fabs(zeta.real())), "Bi'");
  }
}

// The statuses at the range limits, at overflow and for bad input.
TEST(ComplexBesselStatus, RangeLimitsAndOverflow) {
  struct Case {
    const char* what;
    ErrorCode (*f)(const Complex*, double, int32_t, Complex*);
    Complex z;
    double v;
    int32_t scaling;
    ErrorCode want;
  };
  const Case cases[] = {
      {"J |z| below 32768", ComplexBesselJ, {32767.0, 0.0}, 0.0, 0, 0},
      {"J |z| above 32768", ComplexBesselJ, {32769.0, 0.0}, 0.0, 0, WarnBesselPartialLoss},
      {"Y |z| above 32768", ComplexBesselY, {0.0, 32769.0}, 1.0, 1, WarnBesselPartialLoss},
      {"K order above 32768", ComplexBesselK, {1.0e9, 0.0}, 32769.0, 1, WarnBesselPartialLoss},
      {"J order above 32768", ComplexBesselJ, {40000.0, 0.0}, 32769.0, 0, WarnBesselPartialLoss},
      {"I |z| 1e9", ComplexBesselI, {1.0e9, 1.0}, 0.5, 1, WarnBesselPartialLoss},
      {"I |z| above 1.07e9", ComplexBesselI, {1.1e9, 0.0}, 0.5, 1, ErrBesselTotalLoss},
      {"J order above 1.07e9", ComplexBesselJ, {1.0, 0.0}, 1.1e9, 0, ErrBesselTotalLoss},
      {"K infinite z", ComplexBesselK, {kInf, 0.0}, 0.0, 0, ErrBesselTotalLoss},
      {"I_0(705) representable", ComplexBesselI, {705.0, 0.0}, 0.0, 0, 0},
      {"I_0(706) overflows", ComplexBesselI, {706.0, 0.0}, 0.0, 0, ErrBesselOverflow},
      {"I_0(706) scaled", ComplexBesselI, {706.0, 0.0}, 0.0, 1, 0},
      {"J_0(706i) overflows", ComplexBesselJ, {0.0, 706.0}, 0.0, 0, ErrBesselOverflow},
      {"K_0(710) underflows to zero", ComplexBesselK, {710.0, 0.0}, 0.0, 0, 0},
      {"K_200(1e-3) overflows", ComplexBesselK, {1e-3, 0.0}, 200.0, 0, ErrBesselOverflow},
      {"K below the underflow limit", ComplexBesselK, {1e-307, 0.0}, 0.0, 0, ErrBesselOverflow},
      {"K at z = 0", ComplexBesselK, {0.0, 0.0}, 0.0, 0, ErrBesselInput},
      {"Y at z = 0", ComplexBesselY, {0.0, 0.0}, 1.0, 0, ErrBesselInput},
      {"J at z = 0", ComplexBesselJ, {0.0, 0.0}, 0.0, 0, 0},
      {"negative order", ComplexBesselJ, {1.0, 1.0}, -0.5, 0, ErrBesselInput},
      {"scaling flag 2", ComplexBesselI, {1.0, 1.0}, 0.5, 2, ErrBesselInput},
      {"scaling flag -1", ComplexBesselY, {1.0, 1.0}, 0.5, -1, ErrBesselInput},
      // flag + 1 overflowed for the largest flag
      {"largest scaling flag", ComplexBesselJ, {1.0, 1.0}, 0.5, INT32_MAX, ErrBesselInput},
      {"spherical largest flag", ComplexSphericalY, {1.0, 1.0}, 0.5, INT32_MAX, ErrInternal},
      {"NaN order", ComplexBesselK, {1.0, 1.0}, kNaN, 0, ErrBesselInput},
      {"NaN z", ComplexBesselJ, {kNaN, 1.0}, 1.0, 0, ErrBesselInput},
      {"spherical j at z = 0", ComplexSphericalJ, {0.0, 0.0}, 1.0, 0, ErrBesselInput},
      {"spherical y at z = 0", ComplexSphericalY, {0.0, -0.0}, 1.0, 0, ErrBesselInput},
      {"spherical partial loss", ComplexSphericalJ, {40000.0, 0.0}, 1.0, 0, ErrInternal},
      {"spherical negative order", ComplexSphericalY, {1.0, 0.0}, -1.0, 0, ErrInternal},
      {"spherical bad flag", ComplexSphericalJ, {1.0, 0.0}, 1.0, 3, ErrInternal},
      {"spherical overflow", ComplexSphericalY, {1e-5, 0.0}, 100.0, 0, ErrInternal},
      {"spherical NaN", ComplexSphericalJ, {1.0, kNaN}, 1.0, 0, ErrBesselInput},
  };
  for (const Case& c : cases) {
    Complex w(123.0, 456.0);
    ErrorCode code = c.f(&c.z, c.v, c.scaling, &w);
    EXPECT_EQ(code, c.want) << c.what;
    if (code < 0) {
      EXPECT_TRUE(IsNaN(w)) << c.what << ": " << w;
    } else {
      EXPECT_TRUE(std::isfinite(w.real()) && std::isfinite(w.imag())) << c.what << ": " << w;
    }
  }
  // The values at the limits: I_0(x) ~ e^x/sqrt(2 pi x) (1 + 1/(8x) + 9/(128x^2) + 225/(3072x^3)), K_0(710) = 0, J_0(0) = 1.
  Complex z(705.0, 0.0), w;
  ComplexBesselI(&z, 0.0, 0, &w);
  EXPECT_NEAR(std::log(w.real()), 705.0 - 0.5 * std::log(1410.0 * M_PI) + std::log1p(1.0 / 5640.0 + 9.0 / (128.0 * 705.0 * 705.0) + 225.0 / (3072.0 * 705.0 * 705.0 * 705.0)), 2e-12);
  z = Complex(710.0, 0.0);
  ComplexBesselK(&z, 0.0, 0, &w);
  EXPECT_EQ(w, Complex(0.0, 0.0));
  z = 0.0;
  ComplexBesselJ(&z, 0.0, 0, &w);
  EXPECT_EQ(w, Complex(1.0, 0.0));
  // Hankel kind outside {1, 2}.
  z = Complex(1.0, 1.0);
  EXPECT_EQ(ComplexHankel(&z, 1.0, 3, 0, &w), ErrBesselInput);
  EXPECT_EQ(ComplexSphericalHankel(&z, 1.0, 0, 0, &w), ErrInternal);
  // The Airy range limits are 1024 and 2^20 in |z|.
  struct AiryCase {
    Complex z;
    bool bi;
    int32_t scaling;
    ErrorCode want;
  };
  const AiryCase airy[] = {{{-1023.0, 0.0}, false, 0, 0},
                           {{-1025.0, 0.0}, false, 0, WarnBesselPartialLoss},
                           {{0.0, 1025.0}, true, 1, WarnBesselPartialLoss},
                           {{0.0, 1025.0}, true, 0, ErrBesselOverflow},
                           {{-1048575.0, 0.0}, true, 0, WarnBesselPartialLoss},
                           {{-1048577.0, 0.0}, false, 0, ErrBesselTotalLoss},
                           {{105.0, 0.0}, true, 0, ErrBesselOverflow},
                           {{105.0, 0.0}, false, 0, 0},
                           {{0.0, kNaN}, false, 0, ErrBesselInput}};
  for (const AiryCase& c : airy) {
    ErrorCode code = c.bi ? ComplexAiryBi(&c.z, 0, c.scaling, &w) : ComplexAiryAi(&c.z, 0, c.scaling, &w);
    EXPECT_EQ(code, c.want) << c.z;
  }
  EXPECT_EQ(ComplexAiryAi(&z, 2, 0, &w), ErrBesselInput);
  EXPECT_EQ(ComplexAiryBi(&z, 0, 2, &w), ErrBesselInput);
  EXPECT_EQ(ComplexAiryAi(&z, 0, INT32_MAX, &w), ErrBesselInput);
}

// A value near the partial-loss limit against the leading Hankel term: J_0(x) ~
// sqrt(2/(pi x)) (cos(x - pi/4) + sin(x - pi/4)/(8x)).
TEST(ComplexBesselStatus, PartialLossValueIsComputed) {
  Complex z(40000.0, 0.0), w;
  ASSERT_EQ(ComplexBesselJ(&z, 0.0, 0, &w), WarnBesselPartialLoss);
  double x = 40000.0, p = x - M_PI / 4;
  double want = std::sqrt(2 / (M_PI * x)) * (std::cos(p) * (1 - 9.0 / (128 * x * x)) + std::sin(p) / (8 * x));
  EXPECT_NEAR(w.real(), want, 1e-12);
}

// The spherical functions equal sqrt(pi/(2z)) times the plain ones, z on the cut from
// above for Im z = -0 too, and the output may alias z.
TEST(ComplexBesselSpherical, FactorBranchAndAliasing) {
  Complex z(-2.5, -0.0), above(-2.5, 0.0), a, b;
  ASSERT_EQ(ComplexSphericalJ(&z, 1.0, 0, &a), 0);
  ASSERT_EQ(ComplexSphericalJ(&above, 1.0, 0, &b), 0);
  EXPECT_EQ(a, b);
  // j_1(x) = sin x/x^2 - cos x/x is odd.
  double x = 2.5, j1 = std::sin(x) / (x * x) - std::cos(x) / x;
  EXPECT_NEAR(a.real(), -j1, 1e-15);
  EXPECT_NEAR(a.imag(), 0.0, 1e-15);
  Complex w(0.7, -1.3);
  Complex expected = std::sqrt(M_PI / (2.0 * w)) * H(2, w, 2.5);
  ASSERT_EQ(ComplexSphericalHankel(&w, 2.0, 2, 0, &w), 0);
  EXPECT_LE(std::abs(w - expected), 1e-15 * std::abs(expected));
}

// Host entries: argument order, the Airy selector, null pointers and the error value.
TEST(ComplexBesselHost, EntriesFollowTheirTables) {
  AnakitComplex z{1.5, -0.5}, out{0, 0};
  double order = 2.0;
  int32_t flag = 1, kind = 2;
  Complex zc(1.5, -0.5), want;
  ASSERT_EQ(ComplexHankelH(&order, &z, &kind, &flag, &out), 0);
  ComplexHankel(&zc, order, kind, flag, &want);
  EXPECT_EQ(Complex(out.re, out.im), want);
  struct Entry {
    int32_t (*h)(const double*, const AnakitComplex*, const int32_t*, AnakitComplex*);
    ErrorCode (*core)(const Complex*, double, int32_t, Complex*);
  };
  const Entry entries[] = {{ComplexBesselJH, ComplexBesselJ},       {ComplexBesselYH, ComplexBesselY},
                           {ComplexBesselIH, ComplexBesselI},       {ComplexBesselKH, ComplexBesselK},
                           {ComplexSphericalJH, ComplexSphericalJ}, {ComplexSphericalYH, ComplexSphericalY}};
  for (const Entry& e : entries) {
    ASSERT_EQ(e.h(&order, &z, &flag, &out), 0);
    e.core(&zc, order, flag, &want);
    EXPECT_EQ(Complex(out.re, out.im), want);
    EXPECT_EQ(e.h(nullptr, &z, &flag, &out), ErrBesselInput);
    EXPECT_EQ(e.h(&order, &z, nullptr, &out), ErrBesselInput);
    EXPECT_EQ(e.h(&order, nullptr, &flag, &out), ErrBesselInput);
    EXPECT_EQ(e.h(&order, &z, &flag, nullptr), ErrBesselInput);
  }
  ASSERT_EQ(ComplexSphericalHankelH(&order, &z, &kind, &flag, &out), 0);
  ComplexSphericalHankel(&zc, order, kind, flag, &want);
  EXPECT_EQ(Complex(out.re, out.im), want);
  EXPECT_EQ(ComplexHankelH(&order, &z, nullptr, &flag, &out), ErrBesselInput);
  // Selectors 1..4 give Ai, Ai', Bi, Bi'; others leave the output alone.
  for (int32_t s = 1; s <= 4; ++s) {
    ASSERT_EQ(ComplexAiryH(&z, &s, &flag, &out), 0);
    if (s <= 2) ComplexAiryAi(&zc, s - 1, flag, &want);
    else ComplexAiryBi(&zc, s - 3, flag, &want);
    EXPECT_EQ(Complex(out.re, out.im), want) << s;
  }
  for (int32_t s : {0, 5, -1}) {
    AnakitComplex keep{7.0, 8.0};
    EXPECT_EQ(ComplexAiryH(&z, &s, &flag, &keep), ErrInvalidOption);
    EXPECT_EQ(keep.re, 7.0);
    EXPECT_EQ(keep.im, 8.0);
  }
  int32_t s = 1;
  EXPECT_EQ(ComplexAiryH(&z, nullptr, &flag, &out), ErrBesselInput);
  EXPECT_EQ(ComplexAiryH(nullptr, &s, &flag, &out), ErrBesselInput);
  // An error writes NaN + NaN i.
  AnakitComplex zero{0.0, 0.0};
  out = {1.0, 1.0};
  EXPECT_EQ(ComplexBesselKH(&order, &zero, &flag, &out), ErrBesselInput);
  EXPECT_TRUE(std::isnan(out.re) && std::isnan(out.im));
  out = {1.0, 1.0};
  EXPECT_EQ(ComplexSphericalJH(&order, &zero, &flag, &out), ErrBesselInput);
  EXPECT_TRUE(std::isnan(out.re) && std::isnan(out.im));
  // A misaligned host output (the value is written by bytes).
  alignas(16) unsigned char block[40];
  auto* misaligned = reinterpret_cast<AnakitComplex*>(block + 4);
  ASSERT_EQ(ComplexBesselJH(&order, &z, &flag, misaligned), 0);
  double parts[2];
  std::memcpy(parts, block + 4, sizeof parts);
  ComplexBesselJ(&zc, order, flag, &want);
  EXPECT_EQ(Complex(parts[0], parts[1]), want);
}

// J, Y, I, K on the positive real axis and Ai, Bi on the real axis are real.
TEST(ComplexBesselStatus, RealOnTheRealAxis) {
  for (double x : {0.7, 3.0, 15.0, 40.0}) {
    Complex z(x, 0.0), w;
    for (auto f : {ComplexBesselJ, ComplexBesselY, ComplexBesselI, ComplexBesselK}) {
      for (int32_t s = 0; s <= 1; ++s) {
        ASSERT_EQ(f(&z, 1.0 / 3.0, s, &w), 0);
        EXPECT_EQ(w.imag(), 0.0) << x;
      }
    }
    for (double sign : {1.0, -1.0}) {
      Complex a(sign * x, 0.0);
      ASSERT_EQ(ComplexAiryAi(&a, 1, 0, &w), 0);
      EXPECT_EQ(w.imag(), 0.0) << a;
      ASSERT_EQ(ComplexAiryBi(&a, 0, 1, &w), 0);
      EXPECT_EQ(w.imag(), 0.0) << a;
    }
  }
}
