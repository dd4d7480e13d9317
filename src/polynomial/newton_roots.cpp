// Polynomial roots by a damped Newton iteration with deflation (after Madsen).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "anakit/polynomial.hpp"
#include "host/scratch.hpp"

namespace anakit {
namespace {

// Rounding bound and relative step threshold.
constexpr double kRoundingFactor = 16 * DBL_EPSILON;
constexpr double kRelativeStep = DBL_EPSILON;
// Fraction of the step tried after a halved one.
constexpr double kQuarterStep = 0.25;
// A step longer than the growth limit is clamped and turned by (0.6 + 0.8i).
constexpr double kClampRe = 0.6, kClampIm = 0.8;
// A failed search turns the previous step by -0.3 - 0.4i (half a rotation's length).
constexpr double kRotateRe = -0.3, kRotateIm = -0.4;
// Rotated trial after a successful halved step.
constexpr double kTrialRe = 0.6, kTrialIm = 0.8;
// Accepted steps per root and degree before giving up: the iteration converges in
// far fewer, so reaching this means it wanders.
constexpr int kMaxStepsPerDegree = 100;

// Smith's division: scales by the larger part of the divisor.
Complex Divide(Complex a, Complex b) {
  double br = b.real(), bi = b.imag();
  if (std::fabs(br) >= std::fabs(bi)) {
    double r = bi / br, d = br + bi * r;
    return {(a.real() + a.imag() * r) / d, (a.imag() - a.real() * r) / d};
  }
  double r = br / bi, d = bi + br * r;
  return {(a.real() * r + a.imag()) / d, (a.imag() * r - a.real()) / d};
}

Complex Mul(Complex a, Complex b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

struct Value {
  Complex p, dp;
};

// Horner's scheme for p and p' on a[0..N].
Value Evaluate(const Complex* a, int32_t N, Complex z) {
  Complex p = a[N], dp = 0;
  for (int32_t k = N - 1; k >= 0; --k) {
    dp = Mul(dp, z) + p;
    p = Mul(p, z) + a[k];
  }
  return {p, dp};
}

double Modulus(const Complex* a, int32_t N, Complex z) { return std::abs(Evaluate(a, N, z).p); }

bool SameValue(Complex a, Complex b) { return a.real() == b.real() && a.imag() == b.imag(); }
bool IsFinite(Complex a) { return std::isfinite(a.real()) && std::isfinite(a.imag()); }

Complex Rotate(Complex step) { return Mul(step, Complex(kRotateRe, kRotateIm)); }

// Whether |p(z)| is within the rounding error of evaluating p at z (a running bound
// on Horner's scheme): z is then a root to working precision, however the iteration
// got there.
bool AtRoundingLevel(const Complex* a, int32_t N, Complex z) {
  double r = std::abs(z), e = std::abs(a[N]);
  for (int32_t k = N - 1; k >= 0; --k) e = e * r + std::abs(a[k]);
  return std::abs(Evaluate(a, N, z).p) <= 4.0 * (N + 1) * DBL_EPSILON * e;
}

// One root of a[0..N], N >= 3.
ErrorCode FindRoot(const Complex* a, int32_t N, int32_t maxFailures, Complex* root) {
  Complex d = a[1] != Complex(0) ? -Divide(a[0], a[1]) : Complex(1);
  const double f0 = std::abs(a[0]);
  double R = 1;
  for (int32_t k = N; k >= 1; --k)
    if (a[k] != Complex(0)) R = std::min(R, std::pow(std::abs(Divide(a[0], a[k])), 1.0 / k));
  Complex z = 0.5 * R * (d / std::abs(d)), zPrev = 0, dz, dzPrev = z;
  double fPrev = f0, f = Modulus(a, N, z);
  const double B = (N - 1) * f0 * kRoundingFactor;
  auto converged = [&](double fNow, double fBefore) { return fNow == 0 || (fNow == fBefore && fBefore <= B); };
  if (converged(f, fPrev)) {
    *root = z;
    return 0;
  }

  // The iteration is a deterministic map of (z, zPrev, dzPrev, fPrev): once that
  // state recurs it cycles for good (an accepted half step may raise |p|), which
  // Brent's method detects with one saved state.
  struct State {
    Complex z, zPrev, dzPrev;
    double fPrev;
    bool operator==(const State&) const = default;
  };
  State saved{z, zPrev, dzPrev, fPrev};
  int64_t power = 1, sinceSaved = 0;
  const int64_t maxSteps = int64_t(kMaxStepsPerDegree) * N;
  for (int64_t steps = 0; steps < maxSteps; ++steps) {
    if (steps > 0) {
      const State now{z, zPrev, dzPrev, fPrev};
      if (now == saved) break;
      if (++sinceSaved == power) saved = now, power *= 2, sinceSaved = 0;
    }
    // Newton direction, clamped to three times the last move.
    Value v = Evaluate(a, N, z);
    if (v.dp != Complex(0)) {
      dz = -Divide(v.p, v.dp);
      double limit = 3 * std::abs(z - zPrev), len = std::abs(dz);
      if (len > limit) dz = Mul(dz * (limit / len), Complex(kClampRe, kClampIm));
    } else {
      dz = Rotate(dzPrev);
    }

    bool plain = false;
    for (;;) {
      // Search along dz; a failure turns the direction.
      Complex best;
      double fBest;
      bool searched = false;
      for (int32_t failures = 0; !searched;) {
        Complex z1 = z + dz;
        double f1 = Modulus(a, N, z1);
        if (f1 == 0 || (f1 == f && f1 <= B)) {
          *root = z1;
          return 0;
        }
        best = z1;
        fBest = f1;
        plain = true;
        if (f1 < f) {
          for (int32_t k = 2; k <= N; ++k) {
            Complex zk = z + double(k) * dz;
            double fk = Modulus(a, N, zk);
            if (!(fk < fBest)) break;
            best = zk;
            fBest = fk;
            plain = false;
          }
          searched = true;
        } else {
          Complex zh = z + 0.5 * dz;
          double fh = Modulus(a, N, zh);
          if (!(fh < f1)) {
            // The retry turns the last accepted step, which a failed search leaves
            // as it was: once the retry direction has been tried (or is not finite),
            // every further retry fails alike, so the limit is as good as reached.
            const Complex next = Rotate(dzPrev);
            if (failures >= maxFailures || SameValue(next, dz) || !IsFinite(next)) {
              // The fixed rounding bound can sit far below the noise of evaluating p
              // near a root of a polynomial with large coefficients.
              if (!AtRoundingLevel(a, N, z)) return ErrNoConvergence;
              *root = z;
              return 0;
            }
            ++failures;
            dz = next;
            continue;
          }
          best = zh;
          fBest = fh;
          plain = false;
          for (Complex trial : {z + kQuarterStep * dz, z + Mul(dz, Complex(kTrialRe, kTrialIm))}) {
            double ft = Modulus(a, N, trial);
            if (ft < fBest) {
              best = trial;
              fBest = ft;
            }
          }
          searched = true;
        }
      }
      zPrev = z;
      dzPrev = dz;
      z = best;
      fPrev = f;
      f = fBest;
      if (converged(f, fPrev) || std::abs(z - zPrev) < kRelativeStep * std::abs(z)) {
        *root = z;
        return 0;
      }
      if (!plain) break;

      // Pure Newton while its convergence test holds.
      bool backToSearch = false;
      for (; steps < maxSteps; ++steps) {
        Value now = Evaluate(a, N, z), before = Evaluate(a, N, zPrev);
        double slope = std::abs(now.dp);
        if (slope == 0 || !(2 * std::abs(now.p) * std::abs(now.dp - before.dp) <= std::abs(z - zPrev) * slope * slope))
          break;
        Complex step = Divide(now.p, now.dp), z1 = z - step;
        double f1 = Modulus(a, N, z1);
        if ((f1 == f && f <= B) || f1 == 0 || std::abs(step) < kRelativeStep * std::abs(z1)) {
          *root = z1;
          return 0;
        }
        if (f1 >= f) {
          dz = Rotate(dzPrev);
          backToSearch = true;
          break;
        }
        zPrev = z;
        dzPrev = -step;
        fPrev = f;
        z = z1;
        f = f1;
      }
      if (!backToSearch) break;
    }
  }
  if (!AtRoundingLevel(a, N, z)) return ErrNoConvergence;
  *root = z;
  return 0;
}

}  // namespace

ErrorCode PolynomialRootsNewton(const Complex* coefficients, int32_t n, int32_t maxFailures, Complex* roots) {
  if (n < 1) return ErrCountNotPositive;
  // The working copy is read alone from here on, so roots may alias the coefficients.
  ScratchBuffer<Complex> work(n);
  if (!work.ok()) return ErrOutOfMemory;
  Complex* a = work.data();
  for (int32_t k = 0; k < n; ++k) {
    a[k] = coefficients[k];
    if (std::isnan(a[k].real()) || std::isnan(a[k].imag())) return ErrNaNInput;
  }
  int32_t N = n - 1;
  while (N >= 0 && a[N] == Complex(0)) --N;
  if (N < 1) return ErrNaNInput;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::fill(roots, roots + (n - 1), Complex(nan, nan));
  maxFailures = std::max(maxFailures, 0);

  int32_t out = 0;
  while (N >= 1 && a[0] == Complex(0)) {
    roots[out++] = 0;
    std::copy(a + 1, a + N + 1, a);
    --N;
  }
  while (N >= 1) {
    if (N == 1) {
      roots[out++] = -Divide(a[0], a[1]);
      break;
    }
    if (N == 2) {
      if (a[0] == Complex(0)) {
        roots[out++] = 0;
        roots[out++] = -Divide(a[1], a[2]);
        break;
      }
      Complex s = std::sqrt(Mul(a[1], a[1]) - 4.0 * Mul(a[0], a[2]));
      Complex plus = a[1] + s, minus = a[1] - s;
      Complex den = std::abs(plus) >= std::abs(minus) ? plus : minus;
      roots[out++] = -0.5 * Divide(den, a[2]);
      roots[out++] = -2.0 * Divide(a[0], den);
      break;
    }
    Complex z;
    if (ErrorCode e = FindRoot(a, N, maxFailures, &z)) return e;
    roots[out++] = z;
    for (int32_t k = N - 1; k >= 1; --k) a[k] += Mul(z, a[k + 1]);
    std::copy(a + 1, a + N + 1, a);
    --N;
  }
  return 0;
}

}  // namespace anakit
