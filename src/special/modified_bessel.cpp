// Modified Bessel functions: the Chebyshev kernels I0, I1, K0, K1, K_n by forward
// recurrence, and I_v of real order by Miller's backward recurrence, Kummer's
// function, the large-argument expansion and Debye's uniform expansion.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "anakit/bessel.hpp"
#include "anakit/hypergeometric.hpp"
#include "anakit/special.hpp"
#include "host/target_clones.hpp"
#include "special/bessel_common.hpp"
#include "special/tables/bessel_large_order_tables.hpp"
#include "special/tables/modified_bessel_tables.hpp"

namespace anakit {

using namespace special;
namespace mt = modified_bessel_tables;
namespace lo = large_order_tables;

namespace {

// Miller's recurrence rescales its iterates by kBigNi once they pass kBigNo.
inline constexpr double kBigNo = 1e10;
inline constexpr double kBigNi = 1e-10;
// Orders from here on use Debye's uniform expansion (eight terms reach the
// rounding level there).
inline constexpr double kDebyeOrder = 100.0;
// I_v overflows for every order below kDebyeOrder beyond this argument.
inline constexpr double kOverflowArgument = 750.0;
// Arguments from here on use the large-argument expansion for the base order.
inline constexpr double kLargeArgument = 25.0;

// The chain of dependent multiply-adds of Clenshaw's recurrence sets the cost of
// the kernels: they are compiled twice, with and without FMA, and the loader picks
// the one the processor runs (the two may differ in the last bit).
#define KERNEL_CLONES ANAKIT_TARGET_CLONES("fma", "default")

// e^-|x| I0(x) and e^-|x| I1(x).
KERNEL_CLONES double ScaledI0(double v) {
  return v <= 8 ? Chebyshev(v / 2 - 2, mt::I0A) : Chebyshev(32 / v - 2, mt::I0B) / std::sqrt(v);
}
KERNEL_CLONES double ScaledI1(double v) {
  return v <= 8 ? Chebyshev(v / 2 - 2, mt::I1A) * v : Chebyshev(32 / v - 2, mt::I1B) / std::sqrt(v);
}

// exp(logValue) with the overflow and underflow classes.
double ExpChecked(double logValue, double sign) {
  if (logValue > kMaxLog) return Fail(MathErrorClass::Overflow, sign * kInf);
  double r = std::exp(logValue);
  if (r == 0) return Fail(MathErrorClass::Underflow, 0.0);
  return sign * r;
}

// Debye's expansions (Abramowitz and Stegun 9.7.7, 9.7.8) with t = 1/sqrt(1 + z^2):
//   I_v(v z) ~ e^(v eta) / (sqrt(2 pi v) (1 + z^2)^(1/4)) sum u_k(t)/v^k,
//   K_v(v z) ~ sqrt(pi/(2v)) e^(-v eta) / (1 + z^2)^(1/4) sum (-1)^k u_k(t)/v^k,
// in logarithms.
double Debye(double v, double x, bool k) {
  double z = x / v;
  double root = std::sqrt(1 + z * z);
  double t = 1 / root, t2 = t * t;
  double eta = root + std::log(z / (1 + root));
  const double* tables[7] = {lo::P1, lo::P2, lo::P3, lo::P4, lo::P5, lo::P6, lo::P7};
  double sum = 1, tk = 1, vk = 1;
  for (int i = 1; i <= 7; ++i) {
    tk *= t;
    vk *= k ? -v : v;
    sum += tk * PolyEval(t2, tables[i - 1], i) / vk;
  }
  double lead = k ? -v * eta + 0.5 * std::log(kPi / (2 * v)) : v * eta - 0.5 * std::log(kTwoPi * v);
  return ExpChecked(lead - 0.5 * std::log(root) + std::log(sum), 1.0);
}
double DebyeI(double v, double x) { return Debye(v, x, false); }

// e^-x sqrt(2 pi x) I_f(x) for 0 <= f < 1 and x >= kLargeArgument by the
// large-argument expansion sum (-1)^k a_k(f) / x^k (9.7.1); the e^-x part is below
// rounding there.
double ScaledLargeArgumentI(double f, double x) {
  double mu = 4 * f * f;
  double term = 1, sum = 1;
  for (int k = 1; k < 200; ++k) {
    double next = -term * (mu - (2.0 * k - 1) * (2.0 * k - 1)) / (8.0 * k * x);
    if (std::fabs(next) >= std::fabs(term)) break;
    term = next;
    sum += term;
    if (std::fabs(term) <= MachineEpsilonTol * sum) break;
  }
  return sum;
}

// e^x times a scaled value s > 0: e^(x/2) (e^(x/2) s) keeps the rounding of exp
// (the argument is exact) and stays finite as long as the product is.
double TimesExp(double x, double s) {
  double h = std::exp(0.5 * x);
  double r = h * (h * s);
  if (std::isinf(r)) return Fail(MathErrorClass::Overflow, kInf);
  if (r == 0 && s != 0) return Fail(MathErrorClass::Underflow, 0.0);
  return r;
}

// I_v(x) / I_f(x), f = v - floor(v), v >= 1, x > 0, by Miller's backward recurrence
// I_(k-1) = (2k/x) I_k + I_(k+1) from well above both v and x.
double MillerRatio(double v, double x) {
  double f = v - std::floor(v);
  double m = std::max(std::floor(v), std::ceil(x));
  double start = 2 * (m + std::floor(std::sqrt(100 * m)));
  double tox = 2 / x;
  double bi = 1, bip = 0, ans = 0;
  double target = std::floor(v);
  for (double j = start; j >= 1; j -= 1) {
    // bi holds I_(f+j) and bip I_(f+j+1) on entry.
    double bim = bip + (f + j) * tox * bi;
    bip = bi;
    bi = bim;
    if (std::fabs(bi) > kBigNo) {
      ans *= kBigNi;
      bi *= kBigNi;
      bip *= kBigNi;
    }
    if (j == target) ans = bip;
  }
  return ans / bi;
}

// ln of (x/2)^v / Gamma(v + 1) and its sign.
double LogLeadingPower(double v, double x, int* sign) { return v * std::log(0.5 * x) - LogAbsGamma(v + 1, sign); }

// (x/2)^v / Gamma(v + 1) times s > 0: pow and Gamma where they stay in the normal
// range (accurate to rounding), logarithms elsewhere.
double LeadingPowerTimes(double v, double x, double s) {
  if (std::fabs(v) < kMaxGamma - 1) {
    double p = std::pow(0.5 * x, v), g = Gamma(v + 1);
    if (p > DBL_MIN && p < DBL_MAX && std::fabs(g) > DBL_MIN && std::fabs(g) < DBL_MAX) {
      double r = p / g * s;
      if (std::isfinite(r) && std::fabs(r) > DBL_MIN) return r;
    }
  }
  int sign;
  double lead = LogLeadingPower(v, x, &sign);
  return ExpChecked(lead + std::log(std::fabs(s)), s < 0 ? -sign : sign);
}

// I_v by the ascending series sum (x^2/4)^k / (k! (v+1)_k) times the leading power,
// for v > -1 where every term is positive.
double AscendingI(double v, double x) {
  double z = x * x / 4, term = 1, sum = 1;
  for (double k = 1; k < 10000; k += 1) {
    term *= z / (k * (v + k));
    sum += term;
    if (term <= MachineEpsilonTol * sum) break;
  }
  return LeadingPowerTimes(v, x, sum);
}

// K of half-integer order m + 1/2 from K_(1/2) = sqrt(pi/(2x)) e^-x upwards.
double HalfIntegerK(double order, double x) {
  double km = std::sqrt(kPiOver2 / x) * std::exp(-x);  // K_(1/2)
  double k = km * (1 + 1 / x);                         // K_(3/2)
  if (order == 0.5) return km;
  for (double nu = 1.5; nu < order; nu += 1) {
    double next = km + (2 * nu / x) * k;
    km = k;
    k = next;
    if (std::isinf(k)) break;
  }
  return k;
}

// I_v(x) for v >= 0 non-integer or integer, x > 0.
double BesselIPositive(double v, double x) {
  if (v >= kDebyeOrder) return DebyeI(v, x);
  // ln I_v(x) >= x - v^2/(2x) - ln sqrt(2 pi x) passes ln DBL_MAX well before here
  // for v < 100; Miller's recurrence would run about 2x steps to find it out.
  if (x > kOverflowArgument) return Fail(MathErrorClass::Overflow, kInf);
  double n = std::floor(v);
  if (n == v) {
    if (v == 0) return BesselI0(x);
    if (v == 1) return BesselI1(x);
    // The ascending series has positive terms; while x^2/4 stays within 10(n + 1)
    // it ends within about x terms and beats the roundings of Miller's recurrence.
    if (x <= 2 || x * x <= 40 * (v + 1)) return AscendingI(v, x);
    // I_n = (I_n/I_0) e^x (e^-x I0).
    return TimesExp(x, MillerRatio(v, x) * ScaledI0(x));
  }
  if (x <= kLargeArgument) {
    // Kummer's function: I_v = (x/2)^v e^-x / Gamma(v + 1) M(v + 1/2, 2v + 1, 2x),
    // whose series has positive terms here: its value needs no other form.
    double m = Kummer1F1Series(v + 0.5, 2 * v + 1, 2 * x, nullptr);
    if (!std::isfinite(m)) return m;
    return LeadingPowerTimes(v, x, m * std::exp(-x));
  }
  double base = ScaledLargeArgumentI(v - n, x) / std::sqrt(kTwoPi * x);
  if (n == 0) return TimesExp(x, base);
  return TimesExp(x, base * MillerRatio(v, x));
}

}  // namespace

KERNEL_CLONES double ChebyshevSeries(double y, const double* c, int32_t count) { return Clenshaw(y, c, count); }

double BesselI0(double x) {
  if (x == kInf) return kInf;
  if (std::isnan(x) || x == -kInf) return kNaN;
  double v = std::fabs(x);
  // Near the overflow e^v is split in two so that I0 stays finite up to its own limit.
  if (v < kMaxLog) return std::exp(v) * ScaledI0(v);
  double h = std::exp(0.5 * v);
  return h * (ScaledI0(v) * h);
}

double BesselI1(double x) {
  if (x == kInf) return kInf;
  if (std::isnan(x) || x == -kInf) return kNaN;
  double v = std::fabs(x);
  double r;
  if (v < kMaxLog) {
    r = std::exp(v) * ScaledI1(v);
  } else {
    double h = std::exp(0.5 * v);
    r = h * (ScaledI1(v) * h);
  }
  return x < 0 ? -r : r;
}

namespace {
KERNEL_CLONES double K0Series(double x) { return Chebyshev(x * x - 2, mt::K0A); }
KERNEL_CLONES double K0Scaled(double x) { return Chebyshev(8 / x - 2, mt::K0B); }
KERNEL_CLONES double K1Series(double x) { return Chebyshev(x * x - 2, mt::K1A); }
KERNEL_CLONES double K1Scaled(double x) { return Chebyshev(8 / x - 2, mt::K1B); }
}  // namespace

double BesselK0(double x) {
  if (x == kInf) return 0.0;
  if (std::isnan(x) || x == -kInf) return kNaN;
  if (x <= 0) return Fail(MathErrorClass::Domain, kNaN);
  if (x <= 2) return K0Series(x) - std::log(0.5 * x) * BesselI0(x);
  return std::exp(-x) * K0Scaled(x) / std::sqrt(x);
}

double BesselK1(double x) {
  if (x == kInf) return 0.0;
  if (std::isnan(x) || x == -kInf) return kNaN;
  if (x <= 0) return Fail(MathErrorClass::Domain, kNaN);
  if (x <= 2) return std::log(0.5 * x) * BesselI1(x) + K1Series(x) / x;
  return std::exp(-x) * K1Scaled(x) / std::sqrt(x);
}

double BesselKn(int32_t n, double x) {
  if (x == kInf) return 0.0;
  if (std::isnan(x) || x == -kInf) return kNaN;
  if (x == 0) return Fail(MathErrorClass::Overflow, kInf);
  if (x < 0) return Fail(MathErrorClass::Domain, kNaN);
  // K_-n = K_n; the most negative int32 maps to the largest.
  int64_t order = n == INT32_MIN ? INT32_MAX : (n < 0 ? -int64_t(n) : int64_t(n));
  if (order == 0) return BesselK0(x);
  if (order == 1) return BesselK1(x);
  if (double(order) >= kDebyeOrder) return Debye(double(order), x, true);
  // Forward recurrence K_(i+1) = (2i/x) K_i + K_(i-1), stable for K; it ends once
  // the value has overflowed.
  double km = BesselK0(x), k = BesselK1(x);
  for (int64_t i = 1; i < order; ++i) {
    double next = (2.0 * double(i) / x) * k + km;
    km = k;
    k = next;
    if (std::isinf(k)) return Fail(MathErrorClass::Overflow, kInf);
  }
  return k;
}

double BesselI(double v, double x) {
  if (std::isnan(x) || std::isnan(v) || v == -kInf || x == -kInf) return kNaN;
  if (v == kInf) return x == kInf ? kNaN : 0.0;
  if (x == kInf) return kInf;
  double av = std::fabs(v);
  if (av == std::floor(av)) {
    // I_-n = I_n, I_n(-x) = (-1)^n I_n(x).
    if (x == 0) return v == 0 ? 1.0 : 0.0;
    double r = BesselIPositive(av, std::fabs(x));
    return (x < 0 && std::fmod(av, 2.0) != 0) ? -r : r;
  }
  if (v < kLowestOrder) return Fail(MathErrorClass::Domain, kNaN);
  if (x < 0) return Fail(MathErrorClass::Domain, kNaN);
  if (x == 0) {
    if (v > 0) return 0.0;
    return Fail(MathErrorClass::Overflow, std::fmod(std::floor(v), 2.0) != 0 ? kInf : -kInf);
  }
  if (v > 0) return BesselIPositive(v, x);
  // Negative half-integer orders: I_-u = I_u + (2/pi) sin(u pi) K_u with K in closed form.
  if (av - std::floor(av) == 0.5) {
    double iu = BesselIPositive(av, x);
    double ku = HalfIntegerK(av, x);
    return iu + (2 / kPi) * SinPi(av) * ku;
  }
  // I_-u = I_u + (2/pi) sin(u pi) K_u, where K_u/I_u is below 1e-20 for x >= 25, x >= 2u.
  if (x >= std::max(kLargeArgument, 2 * av)) return BesselIPositive(av, x);
  // Other negative orders: Kummer's function, or the ascending series for tiny x.
  int sign;
  double lead = LogLeadingPower(v, x, &sign);
  if (x < MachineEpsilonTol) return ExpChecked(lead, sign);
  double m = Kummer1F1(v + 0.5, 2 * v + 1, 2 * x);
  if (!std::isfinite(m)) return m;
  return ExpChecked(lead - x + std::log(std::fabs(m)), m < 0 ? -sign : sign);
}

}  // namespace anakit
