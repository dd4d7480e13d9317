// Gauss's hypergeometric function 2F1 with its linear transformations
// (Abramowitz and Stegun 15.3.3-15.3.12), Kummer's M = 1F1 from its power series
// or its asymptotic expansion, and Tricomi's U.
#include "anakit/hypergeometric.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "anakit/special.hpp"
#include "special/bessel_common.hpp"

namespace anakit {

using namespace special;

namespace {

// Distance from the nearest integer below which a parameter of 2F1 counts as an
// integer (poles, polynomials, Euler's transformation).
inline constexpr double kHyperTol = 1e-13;
// The same for c - a - b, which selects the logarithmic case of the 1 - x transformation.
inline constexpr double kIntTol = 1e-13;
// 2F1: Pfaff's transformation below kPfaffEnd (|x/(x-1)| <= 1/2 there), the direct
// series up to kDirectEnd, the 1 - x transformation above it (its two terms cancel
// when 1 - x is not small, so the direct series keeps the middle).
inline constexpr double kPfaffEnd = 0.0;
inline constexpr double kDirectEnd = 0.75;
inline constexpr double kTol2F1 = MachineEpsilonTol;
// Relative stop of the 1F1 series.
inline constexpr double kTol1F1 = MachineEpsilonTol;
// Relative error estimate of M below which a value is accepted at once.
inline constexpr double kAcceptTol = 1e-15;
// Relative error estimate below which M and U are returned with a loss-of-precision class.
inline constexpr double kUsableTol = 1e-12;
// Iteration cap of the power series: past it a series would not converge in double.
inline constexpr double kSeriesCap = 1e6;
// U from Kummer series at integer b: the mean of b - kBOffset and b + kBOffset. The
// offset balances the truncation error (kBOffset^2) against the cancellation of the
// two series (eps/kBOffset).
inline constexpr double kBOffset = 5e-6;
inline constexpr double kBNearInt = kBOffset;
inline constexpr double kUSwitch = 6.0;
// Converging factor of the asymptotic series of U.
inline constexpr double kUConvergingFactor = 2.0;

bool NearInteger(double v, double tol) { return std::fabs(v - std::nearbyint(v)) < tol; }
bool NonPositiveInteger(double v) { return v <= 0.5 && NearInteger(v, kHyperTol) && std::nearbyint(v) <= 0; }

// Product of Gamma(num) over product of Gamma(den): a pole in the denominator
// gives 0; direct products where they stay finite, logarithms elsewhere.
double GammaRatio(std::initializer_list<double> num, std::initializer_list<double> den) {
  for (double d : den)
    if (d <= 0 && d == std::floor(d)) return 0.0;
  double direct = 1;
  bool ok = true;
  for (double n : num) {
    if (std::fabs(n) > kMaxGamma - 1) ok = false;
  }
  for (double d : den) {
    if (std::fabs(d) > kMaxGamma - 1) ok = false;
  }
  if (ok) {
    for (double n : num) direct *= Gamma(n);
    for (double d : den) direct /= Gamma(d);
    if (std::isfinite(direct) && direct != 0) return direct;
  }
  double lg = 0;
  int sign = 1, s;
  for (double n : num) {
    lg += LogAbsGamma(n, &s);
    sign *= s;
  }
  for (double d : den) {
    lg -= LogAbsGamma(d, &s);
    sign *= s;
  }
  return sign * std::exp(lg);
}

// c - a - b = m, an integer: Abramowitz and Stegun 15.3.10-15.3.12 in s = 1 - x.
double LogarithmicCase(double a, double b, double c, double x, int m) {
  double s = 1.0 - x;
  double lns = std::log(s);
  int am = std::abs(m);
  // Finite sum.
  double finite = 0;
  if (am > 0) {
    double aa = m > 0 ? a : a - am, bb = m > 0 ? b : b - am;
    double term = 1, sum = 1;
    for (int n = 1; n < am; ++n) {
      term *= (aa + n - 1) * (bb + n - 1) * s / (n * (n - am));
      sum += term;
    }
    double pre = m > 0 ? GammaRatio({double(am), c}, {a + am, b + am}) : GammaRatio({double(am), c}, {a, b});
    finite = pre * sum * (m > 0 ? 1.0 : std::pow(s, -am));
  }
  // Infinite series with the digamma bookkeeping.
  double pa = m > 0 ? a + am : a, pb = m > 0 ? b + am : b;  // parameters of the Pochhammer symbols
  double pre = m > 0 ? GammaRatio({c}, {a, b}) : GammaRatio({c}, {a - am, b - am});
  // Sign and power: -(x - 1)^m = -(-s)^m for m > 0; -(-1)^m for m < 0; -1 for m = 0.
  double outer = -((am & 1) ? -1.0 : 1.0) * (m > 0 ? std::pow(s, am) : 1.0);
  double psiN1 = -kEulerGamma;                // psi(n + 1)
  double psiNm1 = Digamma(double(am) + 1.0);  // psi(n + |m| + 1)
  double psiA = Digamma(pa), psiB = Digamma(pb);
  double coef = 1.0 / Factorial(am);  // (pa)_n (pb)_n / (n! (n + |m|)!)
  double sum = 0;
  for (int n = 0; n < 100000; ++n) {
    double term = coef * (lns - psiN1 - psiNm1 + psiA + psiB);
    sum += term;
    if (!std::isfinite(sum)) return kNaN;
    if (n > 0 && std::fabs(term) <= MachineEpsilonTol * std::fabs(sum)) break;
    coef *= (pa + n) * (pb + n) * s / ((n + 1.0) * (n + 1.0 + am));
    psiN1 += 1.0 / (n + 1);
    psiNm1 += 1.0 / (n + 1 + am);
    psiA += 1.0 / (pa + n);
    psiB += 1.0 / (pb + n);
  }
  double r = finite + outer * pre * sum;
  return std::isfinite(r) ? r : kNaN;
}

}  // namespace

double Hyper2F1Series(double a, double b, double c, double x) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(x)) return kNaN;
  bool polynomial = NonPositiveInteger(a) || NonPositiveInteger(b);
  if (std::fabs(x) > 1 || (x == 1 && a + b >= c && !polynomial)) return Fail(MathErrorClass::Domain, kNaN);
  if (NonPositiveInteger(a)) a = std::nearbyint(a);
  if (NonPositiveInteger(b)) b = std::nearbyint(b);
  double term = 1, sum = 1;
  for (double k = 1; k < kSeriesCap; k += 1) {
    if (a == 0 || b == 0) break;
    term *= x * a * b / (c * k);
    sum += term;
    if (!std::isfinite(sum)) break;
    a += 1;
    b += 1;
    c += 1;
    if (!(std::fabs(term) / (std::fabs(sum) + 1) > kTol2F1)) break;
  }
  return sum;
}

double Hyper2F1(double a, double b, double c, double x) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(x)) return kNaN;
  bool aPoly = NonPositiveInteger(a), bPoly = NonPositiveInteger(b);
  if (std::fabs(x) > 1) return Fail(MathErrorClass::Domain, kNaN);
  // A polynomial is finite at x = 1 whatever c - a - b.
  if (x == 1 && a + b >= c && !aPoly && !bPoly) return Fail(MathErrorClass::Domain, kNaN);
  if (std::fabs(x) < 1) {
    if (std::fabs(b - c) < kHyperTol) return std::pow(1 - x, -a);
    if (std::fabs(a - c) < kHyperTol) return std::pow(1 - x, -b);
  }
  if (NonPositiveInteger(c)) {
    double ci = std::nearbyint(c);
    // The series ends before it reaches its pole.
    if ((aPoly && ci < std::nearbyint(a)) || (bPoly && ci < std::nearbyint(b))) return Hyper2F1Series(a, b, ci, x);
    return Fail(MathErrorClass::Overflow, kInf);
  }
  if (aPoly || bPoly) return Hyper2F1Series(a, b, c, x);
  // Euler's transformation turns c - a or c - b at a non-positive integer into a polynomial.
  if (NonPositiveInteger(c - a) || NonPositiveInteger(c - b)) {
    if (x == 1) return Fail(MathErrorClass::Domain, kNaN);
    return std::pow(1 - x, c - a - b) * Hyper2F1Series(c - a, c - b, c, x);
  }
  double e = c - a - b;
  // Gauss's sum at x = 1 (c - a - b > 0 here).
  if (x == 1) return GammaRatio({c, e}, {c - a, c - b});
  if (x < kPfaffEnd) {
    // Pfaff's transformation; b <= 0 keeps a polynomial a polynomial.
    double y = -x / (1 - x);
    if (b <= 0) return std::pow(1 - x, -b) * Hyper2F1Series(c - a, b, c, y);
    return std::pow(1 - x, -a) * Hyper2F1Series(a, c - b, c, y);
  }
  if (x <= kDirectEnd) return Hyper2F1Series(a, b, c, x);
  if (!NearInteger(e, kIntTol)) {
    double s = 1 - x;
    double p = GammaRatio({e}, {c - a, c - b}) * Hyper2F1Series(a, b, a + b - c + 1, s);
    if (!std::isfinite(p)) return kNaN;
    double q = GammaRatio({-e}, {a, b}) * Hyper2F1Series(c - a, c - b, e + 1, s);
    if (!std::isfinite(q)) return kNaN;
    return Gamma(c) * (p + std::pow(s, e) * q);
  }
  // The finite sum of the logarithmic case has |c - a - b| terms.
  if (std::fabs(e) > 1000) return Hyper2F1Series(a, b, c, x);
  return LogarithmicCase(a, b, c, x, int(std::nearbyint(e)));
}

double Kummer1F1Series(double a, double b, double x, double* err) {
  if (!std::isfinite(x)) {
    if (err) *err = 1;
    return kNaN;
  }
  double term = 1, sum = 1, k = 1, max = 0;
  while (a != 0 && k < kSeriesCap) {
    term *= a * x / (b * k);
    sum += term;
    a += 1;
    b += 1;
    k += 1;
    max = std::max(max, std::fabs(term));
    if (!std::isfinite(sum)) {
      if (err) *err = 1;
      return sum;
    }
    if (std::fabs(term) / (std::fabs(sum) + 1) <= kTol1F1) break;
  }
  if (err) *err = MachineEpsilonTol * (k + max / (std::fabs(sum) + 1));
  return sum;
}

double Hyper2F0(double a, double b, double x, int32_t type, double* err) {
  double an = a, bn = b, a0 = 1, alast = 1, sum = 0, n = 1, t = 1, tlast = 1e9, max = 0;
  bool converged = false;
  for (;;) {
    if (an == 0 || bn == 0) {
      converged = true;
      break;
    }
    double u = an * bn * x / n;
    if (std::fabs(u) > 1 && max > DBL_MAX / std::fabs(u)) {
      if (err) *err = DBL_MAX;
      return Fail(MathErrorClass::Overflow, kInf);
    }
    a0 *= u;
    t = std::fabs(a0);
    if (t > tlast) break;  // the series diverges from here
    tlast = t;
    sum += alast;
    alast = a0;
    if (n > 200) break;
    an += 1;
    bn += 1;
    n += 1;
    max = std::max(max, t);
    if (!(t > MachineEpsilonTol)) {
      converged = true;
      break;
    }
  }
  double e;
  if (converged) {
    e = std::fabs(MachineEpsilonTol * (n + max));
    alast = a0;
  } else {
    // Converging factor at the smallest term.
    n -= 1;
    double w = 1.0 / x;
    if (type == 1) alast *= 0.5 + (0.125 + 0.25 * b - 0.5 * a + 0.25 * w - 0.25 * n) / w;
    if (type == 2) alast *= 2.0 / 3.0 - b + 2.0 * a + w - n;
    e = MachineEpsilonTol * (n + max) + std::fabs(a0);
  }
  if (err) *err = e;
  return sum + alast;
}

namespace {

// The asymptotic form of M for large |x| and its relative error estimate.
double Kummer1F1Asymptotic(double a, double b, double x, double* err) {
  *err = 1;
  if (x == 0) return 1.0;
  double lnx = std::log(std::fabs(x));
  double t = x + (a - b) * lnx;
  double u = -a * lnx;
  if (b > 0) {
    double g = LogGamma(b);
    t += g;
    u += g;
  }
  double e1, e2;
  double h1 = Hyper2F0(a, a - b + 1, -1.0 / x, 1, &e1);
  double f1 = std::exp(u) * GammaRatio({}, {b - a});
  if (!std::isfinite(f1) || !std::isfinite(h1)) return kNaN;
  h1 *= f1;
  e1 *= f1;
  double h2 = Hyper2F0(b - a, 1 - a, 1.0 / x, 2, &e2);
  double f2 = a < 0 ? std::exp(t) * GammaRatio({}, {a}) : (a == 0 ? 0.0 : std::exp(t - LogGamma(a)));
  if (!std::isfinite(f2) || !std::isfinite(h2)) return kNaN;
  h2 *= f2;
  e2 *= f2;
  double asum = x < 0 ? h1 : h2;
  // The other term is dropped: it is exponentially small against the kept one, and
  // its size counts in the error.
  double ae = std::fabs(e1) + std::fabs(e2) + std::fabs(x < 0 ? h2 : h1);
  if (b < 0) {
    double g = Gamma(b);
    if (!std::isfinite(g)) return kNaN;
    asum *= g;
    ae *= std::fabs(g);
  }
  ae = asum != 0 ? ae / std::fabs(asum) : 1.0;
  if (std::isnan(ae)) ae = 1;
  *err = 30 * ae;
  return asum;
}

// The series of M with its error estimate made relative to the value.
double KummerSeriesRelative(double a, double b, double x, double* err) {
  double e;
  double p = Kummer1F1Series(a, b, x, &e);
  // The estimate is relative to |sum| + 1.
  *err = p != 0 ? e * (std::fabs(p) + 1) / std::fabs(p) : 1.0;
  if (!std::isfinite(p)) *err = 1;
  return p;
}

// M(a, b, x) for x < 0 and a > 0 where every direct form cancels: at B > max(a, 0)
// Kummer's transformation M(a, B, x) = e^x M(B - a, B, -x) has a series of positive
// terms; the contiguous relation
//   c(c-1) M(a, c-1, x) = -c(1 - c - x) M(a, c, x) - x(c - a) M(a, c+1, x)
// (DLMF 13.3.2) then brings the second parameter down to b.
double KummerByOrderRecurrence(double a, double b, double x) {
  double steps = std::ceil(std::max(a, 0.0) - b) + 1;
  if (!(steps > 0) || steps > 1e5) return kNaN;
  double top = b + steps;
  double e;
  double hi = std::exp(x) * Kummer1F1Series(top + 1 - a, top + 1, -x, &e);
  double mid = std::exp(x) * Kummer1F1Series(top - a, top, -x, &e);
  for (double c = top; c > b + 0.5; c -= 1) {
    double low = (-c * (1 - c - x) * mid - x * (c - a) * hi) / (c * (c - 1));
    hi = mid;
    mid = low;
  }
  return mid;
}

double Kummer1F1Finite(double a, double b, double x) {
  double pe;
  double p = KummerSeriesRelative(a, b, x, &pe);
  // A polynomial (a a non-positive integer) is its series; the asymptotic form loses
  // the term that carries it.
  if (pe < kAcceptTol) return p;
  if (a <= 0 && a == std::floor(a)) return pe < kUsableTol ? p : Fail(MathErrorClass::PrecisionLoss, p);
  // For x < 0 the series alternates and cancels; Kummer's transformation
  // M(a, b, x) = e^x M(b - a, b, -x) gives a series of one sign when b > a, b > 0.
  if (x < 0) {
    double ke;
    double k = std::exp(x) * KummerSeriesRelative(b - a, b, -x, &ke);
    if (ke < pe) {
      p = k;
      pe = ke;
      if (pe < kAcceptTol) return p;
    }
  }
  double ae;
  double as = Kummer1F1Asymptotic(a, b, x, &ae);
  if (ae < kAcceptTol) return as;
  if (ae < pe) {
    p = as;
    pe = ae;
  }
  if (pe < kUsableTol) return Fail(MathErrorClass::PrecisionLoss, p);
  if (x < 0 && a > 0) {
    double r = KummerByOrderRecurrence(a, b, x);
    if (std::isfinite(r)) return Fail(MathErrorClass::PrecisionLoss, r);
  }
  return Fail(MathErrorClass::Domain, kNaN);
}

}  // namespace

double Kummer1F1(double a, double b, double x) {
  if (std::isnan(a) || std::isnan(b) || std::isnan(x)) return kNaN;
  if (std::isinf(a) || std::isinf(b) || std::isinf(x)) {
    if (std::isinf(a) && std::isinf(b) && (a > 0) == (b > 0)) return std::exp(x);
    if (a == kInf && std::isfinite(b) && std::isfinite(x) && x != 0) return kInf;
    if (std::isinf(b) && std::isfinite(a) && std::isfinite(x)) return 1.0;
    return kNaN;
  }
  if (x == 0) return 1.0;
  // Kummer's transformation M(a, b, x) = e^x M(b - a, b, -x) when b - a is small
  // against a: the transformed series ends (b = a) or is short.
  double d = b - a;
  if (std::fabs(d) < 0.001 * std::fabs(a)) return std::exp(x) * Kummer1F1Finite(d, b, -x);
  return Kummer1F1Finite(a, b, x);
}

namespace {

double InvGamma(double x) { return (x <= 0 && x == std::floor(x)) ? 0.0 : 1.0 / Gamma(x); }

// U(a, n + 1, z) for a whole number n >= 0 (DLMF 13.2.9): a logarithmic series
// and a finite sum, with a relative error estimate.
double TricomiUIntegerB(double a, int n, double z, double* err) {
  double rg = InvGamma(a - n);
  double first = 0, largest = 0;
  if (rg != 0) {
    double lnz = std::log(z);
    double psiA = Digamma(a), psi1 = -kEulerGamma, psiN = Digamma(n + 1.0);
    double coef = 1;  // (a)_k z^k / ((n+1)_k k!)
    for (int k = 0; k < 100000; ++k) {
      double term = coef * (lnz + psiA - psi1 - psiN);
      first += term;
      largest = std::max(largest, std::fabs(term));
      if (!std::isfinite(first)) break;
      if (k > 0 && std::fabs(term) <= MachineEpsilonTol * std::fabs(first)) break;
      coef *= (a + k) * z / ((n + 1.0 + k) * (k + 1.0));
      psiA += 1.0 / (a + k);
      psi1 += 1.0 / (k + 1.0);
      psiN += 1.0 / (n + 1.0 + k);
    }
    double f = ((n & 1) ? 1.0 : -1.0) * rg / Factorial(n);
    first *= f;
    largest *= std::fabs(f);
  }
  double second = 0;
  if (n > 0) {
    // sum_(k=1..n) (k-1)! (1 - a + k)_(n-k) / (n-k)! z^-k, from k = n down so that
    // the Pochhammer symbol grows by one factor a step.
    double poch = 1;
    for (int k = n; k >= 1; --k) {
      if (k < n) poch *= 1 - a + k;
      second += Factorial(k - 1) * poch / Factorial(n - k) * std::pow(z, -k);
    }
    second *= InvGamma(a);
  }
  double u = first + second;
  *err = u != 0 ? 8 * MachineEpsilonTol * (largest + std::fabs(second)) / std::fabs(u) : 1.0;
  if (!std::isfinite(u)) *err = 1;
  return u;
}

// U from the two Kummer series and a relative error estimate.
double TricomiUFromSeries(double a, double b, double x, double* err, bool offset = false) {
  *err = 1;
  // Whole b up to where the factorials of the finite sum stay finite.
  if (b == std::floor(b) && std::fabs(b) < 150) {
    // U(a, b, z) = z^(1-b) U(1 + a - b, 2 - b, z) moves b <= 0 to 2 - b >= 2.
    if (b >= 1) return TricomiUIntegerB(a, int(b) - 1, x, err);
    return std::pow(x, 1 - b) * TricomiUIntegerB(1 + a - b, int(1 - b), x, err);
  }
  if (!offset && NearInteger(b, kBNearInt)) {
    double e1, e2;
    double lo = TricomiUFromSeries(a, b - kBOffset, x, &e1, true);
    double hi = TricomiUFromSeries(a, b + kBOffset, x, &e2, true);
    double u = 0.5 * (lo + hi);
    // The mean is off by about the curvature in b times the offset squared.
    double curvature = std::fabs(hi - lo) / kBOffset;
    *err = std::max(e1, e2) + (u != 0 ? curvature * kBOffset * kBOffset / std::fabs(u) : 1.0);
    return u;
  }
  double g1 = Gamma(2 - b) * Gamma(a);
  double g2 = Gamma(1 + a - b) * Gamma(b);
  double e1, e2;
  double m1 = Kummer1F1Series(a, b, x, &e1);
  double m2 = Kummer1F1Series(1 + a - b, 2 - b, x, &e2);
  double f = kPi / SinPi(b);
  double t1 = f * m1 / g2, t2 = f * std::pow(x, 1 - b) * m2 / g1;
  if (!std::isfinite(g1)) t2 = 0, e2 = 0;  // a pole of Gamma(2 - b) Gamma(a) drops the term
  if (!std::isfinite(g2)) t1 = 0, e1 = 0;
  if (!std::isfinite(g1) && !std::isfinite(g2)) return kNaN;
  double u = t1 - t2;
  double scale = std::fabs(t1) * (e1 / std::max(1.0, std::fabs(m1)) + MachineEpsilonTol) +
                 std::fabs(t2) * (e2 / std::max(1.0, std::fabs(m2)) + MachineEpsilonTol);
  *err = u != 0 ? 4 * scale / std::fabs(u) : 1.0;
  return u;
}

// The asymptotic series x^-a 2F0(a, 1 + a - b; ; -1/x) cut at its smallest term,
// with its converging factor, and a relative error estimate (the last term kept).
double TricomiUAsymptotic(double a, double b, double x, double* err) {
  double h = a + 1 - b;
  double term = 1, sum = 0;
  for (int k = 0; k < 100000; ++k) {
    double r = (k + h) * (a + k) / (x * (k + 1));
    double next = -term * r;
    sum += term;
    if (next == 0) {
      *err = MachineEpsilonTol * (k + 1);
      return sum / std::pow(x, a);
    }
    if (std::fabs(r) >= 1) {
      double corr = (kUConvergingFactor - a - h - x - (k + 1)) * next / (4 * x * r);
      double value = sum - corr;
      *err = value != 0 ? std::fabs(next) / std::fabs(value) : 1.0;
      return value / std::pow(x, a);
    }
    term = next;
  }
  *err = 1;
  return kNaN;
}

// U(a, b, x) = (1/Gamma(a)) int_0^inf e^(-x t) t^(a-1) (1 + t)^(b-a-1) dt for a > 0,
// by the exp-sinh rule t = exp((pi/2) sinh s), summed in logarithms.
double TricomiUIntegral(double a, double b, double x) {
  // Small x spreads the integrand over many decades of t: a finer step.
  const double h = x < 3 ? 1.0 / 32 : 1.0 / 16;
  // The left tail decays like t^a: run s down until (pi/2) a sinh|s| > 40.
  double left = std::min(std::asinh(40.0 / (kPiOver2 * a)) + 0.5, 14.0);
  // The right tail decays like exp(-x t): up to t = 40/x + 1, its logarithm taken
  // as log(40 + x) - log x so that the tiniest x do not overflow 40/x.
  double right = 4.0 + std::max(0.0, std::asinh((std::log(40.0 + x) - std::log(x)) / kPiOver2));
  int lo = -int(std::ceil(left / h)), hi = int(std::ceil(right / h));
  auto logTerm = [&](int k) {
    double sk = k * h;
    double lnt = kPiOver2 * std::sinh(sk);
    double t = std::exp(lnt);
    return -x * t + a * lnt + (b - a - 1) * std::log1p(t) + std::log(kPiOver2 * std::cosh(sk));
  };
  double peak = -kInf;
  for (int k = lo; k <= hi; ++k) peak = std::max(peak, logTerm(k));
  if (!std::isfinite(peak)) return kNaN;
  double sum = 0;
  for (int k = lo; k <= hi; ++k) sum += std::exp(logTerm(k) - peak);
  return std::exp(peak + std::log(h * sum) - LogGamma(a));
}

// U for a > 0 by the integral; for a <= 0 from U at a + m and a + m + 1 > 0 by the
// recurrence U(a-1) = (2a - b + x) U(a) - a(a - b + 1) U(a+1) (DLMF 13.3.7), in which
// U grows as a decreases.
double TricomiUQuadrature(double a, double b, double x) {
  if (a > 0) return TricomiUIntegral(a, b, x);
  // The recurrence takes one step per unit of a.
  if (a < -1e5) return kNaN;
  double m = std::floor(-a) + 1;
  double top = a + m;  // in (0, 1]
  double up = TricomiUIntegral(top + 1, b, x), u = TricomiUIntegral(top, b, x);
  for (double c = top; c > a + 0.5; c -= 1) {
    double down = (2 * c - b + x) * u - c * (c - b + 1) * up;
    up = u;
    u = down;
  }
  return u;
}

}  // namespace

double TricomiUSeries(double a, double b, double x) {
  if (!std::isfinite(x) || std::isnan(a) || std::isnan(b)) return kNaN;
  if (x < 0) return Fail(MathErrorClass::Domain, kNaN);
  if (x == 0 || x < MachineEpsilonTol) return Fail(MathErrorClass::Singularity, kInf);
  double err;
  return TricomiUFromSeries(a, b, x, &err);
}

double TricomiU(double a, double b, double x) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(x)) return kNaN;
  if (x < 0) return Fail(MathErrorClass::Domain, kNaN);
  if (x == 0) return Fail(MathErrorClass::Singularity, kInf);
  // U(-m, b, x) = (-1)^m (b)_m M(-m, b, x), a polynomial.
  if (a <= 0 && a == std::floor(a) && a > -1e6) {
    double p = 1;
    for (double k = 0; k < -a; k += 1) p *= b + k;
    double e;
    double m = Kummer1F1Series(a, b, x, &e);
    return (std::fmod(-a, 2.0) != 0 ? -p : p) * m;
  }
  double se = kInf, ae = kInf;
  double s = kNaN;
  if (x < kUSwitch) {
    s = TricomiUFromSeries(a, b, x, &se);
    if (se < 1e-15) return s;
  }
  double as = TricomiUAsymptotic(a, b, x, &ae);
  if (ae < 1e-14) return as;
  // A series estimate a little above its full-precision threshold (the estimate is
  // pessimistic by a few units) still beats the quadrature, whose step cannot
  // follow the integrand at tiny x.
  if (se < 1e-14) return s;
  // Neither series form is good enough: the integral representation.
  double q = TricomiUQuadrature(a, b, x);
  if (std::isfinite(q)) return q;
  double best = se <= ae ? s : as, e = std::min(se, ae);
  if (e < 1e-13) return best;
  if (e < 1e-8) return Fail(MathErrorClass::PrecisionLoss, best);
  return Fail(MathErrorClass::Domain, kNaN);
}

}  // namespace anakit
