// Polynomial evaluation on arrays and refinement of given approximate roots.
#include <cmath>

#include "anakit/polynomial.hpp"
#include "host/scratch.hpp"

namespace anakit {
namespace {

// Largest growth of a Newton step over the last accepted one; a longer step keeps
// the previous one, which damps jumps near flat spots of P.
constexpr double kMaxStepGrowth = 3;
// Iterations without a smaller |P| after which the estimate is final.
constexpr int kStallLimit = 5;
// Starting value of the best |P| seen.
constexpr double kNoBest = 1e30;

// Blocks of kLanes elements advance together through the powers: the same
// operations per element in the same order, vectorised across x.
constexpr int64_t kLanes = 8;

void EvaluateValues(const double* x, int64_t n, const double* c, int32_t m, double* out) {
  int64_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    double xs[kLanes], value[kLanes], power[kLanes];
    for (int64_t l = 0; l < kLanes; ++l) {
      xs[l] = x[i + l];
      value[l] = c[0];
      power[l] = 1;
    }
    for (int32_t k = 1; k < m; ++k)
      for (int64_t l = 0; l < kLanes; ++l) {
        power[l] = xs[l] * power[l];
        value[l] += c[k] * power[l];
      }
    for (int64_t l = 0; l < kLanes; ++l) out[i + l] = value[l];
  }
  for (; i < n; ++i) {
    const double xi = x[i];
    double value = c[0], power = 1;
    for (int32_t k = 1; k < m; ++k) {
      power = xi * power;
      value += c[k] * power;
    }
    out[i] = value;
  }
}

// Horner's scheme: real coefficients at a real or complex point.
template <class T>
T Horner(const double* c, int32_t m, T x) {
  T v = c[m - 1];
  for (int32_t k = m - 2; k >= 0; --k) v = v * x + c[k];
  return v;
}
// The complex point by the plain product formula: std::complex's product falls back
// to a library call on every NaN or infinite result, which made NaN polynomials of
// high degree crawl.
template <>
Complex Horner(const double* c, int32_t m, Complex x) {
  const double xr = x.real(), xi = x.imag();
  double vr = c[m - 1], vi = 0;
  for (int32_t k = m - 2; k >= 0; --k) {
    const double r = vr * xr - vi * xi + c[k];
    vi = vr * xi + vi * xr;
    vr = r;
  }
  return {vr, vi};
}

// The safeguarded Newton iteration shared by real and complex estimates; d holds
// the m-1 derivative coefficients.
template <class T>
T NewtonRefine(const double* c, int32_t m, const double* d, T x, int32_t maxIter, double tol) {
  if (Horner(c, m, x) == T(0)) return x;
  auto derivative = [&](T at) { return m > 1 ? Horner(d, m - 1, at) : T(0); };
  T dp = derivative(x);
  T step = dp != T(0) ? Horner(c, m, x) / dp : T(1);
  double stepAbs = std::abs(step), best = kNoBest;
  int stall = 0;
  for (int32_t it = 0; it < maxIter; ++it) {
    T f = Horner(c, m, x);
    if (f == T(0)) return x;
    if (std::abs(f) < best) {
      best = std::abs(f);
      stall = 0;
    }
    dp = derivative(x);
    if (dp != T(0) && std::abs(f / dp) < kMaxStepGrowth * stepAbs) {
      step = f / dp;
      stepAbs = std::abs(step);
    }
    // Relative steps, absolute at the origin; a search that stalls or whose step is
    // no longer finite ends (at x = 0 it would otherwise run out every iteration).
    const double scale = x != T(0) ? std::abs(x) : 1.0;
    if (stepAbs / scale < tol || stall == kStallLimit || !std::isfinite(stepAbs)) break;
    ++stall;
    x = x - step;
  }
  return x;
}

bool Derivative(const double* c, int32_t m, ScratchBuffer<double>* d) {
  if (!d->Allocate(m > 1 ? m - 1 : 1)) return false;
  for (int32_t k = 1; k < m; ++k) (*d)[k - 1] = k * c[k];
  return true;
}

}  // namespace

ErrorCode PolynomialEvaluate(const double* x, int32_t n, const double* c, int32_t m, double* out) {
  if (n <= 0 || m <= 0) return ErrCountNotPositive;
  EvaluateValues(x, n, c, m, out ? out : const_cast<double*>(x));
  return 0;
}

ErrorCode PolynomialEvaluate2D(const double* x, int32_t rows, int32_t cols, const double* c, int32_t m,
                               double* out) {
  if (rows <= 0 || cols <= 0 || m <= 0) return ErrCountNotPositive;
  EvaluateValues(x, int64_t(rows) * cols, c, m, out ? out : const_cast<double*>(x));
  return 0;
}

ErrorCode RealNewtonRoot(const double* c, int32_t m, double start, int32_t maxIter, double tol, double* root) {
  if (m <= 0) return ErrCountNotPositive;
  ScratchBuffer<double> d;
  if (!Derivative(c, m, &d)) return ErrOutOfMemory;
  *root = NewtonRefine(c, m, d.data(), start, maxIter, tol);
  return 0;
}

ErrorCode PolishPolynomialRoots(const double* c, int32_t m, const double* realStarts, int32_t nr, int32_t maxIter,
                                double tol, const Complex* complexStarts, int32_t nc, int32_t maxIterC, double tolC,
                                Complex* roots, int32_t* rootCount) {
  *rootCount = 0;
  if (m <= 0) return WarnEmptyPolynomial;
  ScratchBuffer<double> d;
  if (!Derivative(c, m, &d)) return ErrOutOfMemory;
  for (int32_t i = 0; i < nr; ++i) roots[i] = {NewtonRefine(c, m, d.data(), realStarts[i], maxIter, tol), 0.0};
  *rootCount = nr;
  // Complex estimates: the same iteration in complex arithmetic, one root per start.
  for (int32_t i = 0; i < nc; ++i) roots[nr + i] = NewtonRefine(c, m, d.data(), complexStarts[i], maxIterC, tolC);
  *rootCount += nc;
  return 0;
}

}  // namespace anakit
