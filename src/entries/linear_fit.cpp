// Polynomial, design-matrix and straight-line fits and the correlation test.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "anakit/distributions.hpp"
#include "anakit/entries.hpp"
#include "entries/least_squares_qr.hpp"
#include "host/scratch.hpp"

namespace anakit {
namespace {

bool AllFinite(const double* v, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

bool WeightsValid(const double* w, int32_t n) {
  if (!w) return true;
  for (int32_t i = 0; i < n; ++i)
    if (!(w[i] >= 0 && std::isfinite(w[i]))) return false;
  return true;
}

// Affine map of the abscissae onto [-1, 1]: t = (x - centre) / halfRange.
struct Scaling {
  double centre = 0, halfRange = 1;
};

Scaling ScalingOf(const double* x, int32_t n, const double* x2, int32_t n2) {
  double lo = INFINITY, hi = -INFINITY;
  for (int32_t i = 0; i < n; ++i) lo = std::min(lo, x[i]), hi = std::max(hi, x[i]);
  for (int32_t i = 0; i < n2; ++i) lo = std::min(lo, x2[i]), hi = std::max(hi, x2[i]);
  Scaling s;
  if (!(lo <= hi)) return s;
  s.centre = 0.5 * (lo + hi);
  s.halfRange = 0.5 * (hi - lo);
  if (!(s.halfRange > 0)) s.halfRange = 1;
  return s;
}

// Coefficients in t = (x - c) / h turned into ascending powers of x, by Horner's
// scheme on polynomials.
void ToPowersOfX(const double* ct, int32_t k, const Scaling& s, double* cx) {
  std::fill(cx, cx + k + 1, 0.0);
  cx[0] = ct[k];
  for (int32_t j = k - 1; j >= 0; --j) {
    // cx <- cx * (x - c) / h + ct[j]
    for (int32_t i = k - j; i >= 1; --i) cx[i] = cx[i - 1] / s.halfRange - cx[i] * s.centre / s.halfRange;
    cx[0] = -cx[0] * s.centre / s.halfRange + ct[j];
  }
}

double Horner(const double* c, int32_t k, double t) {
  double v = c[k];
  for (int32_t j = k - 1; j >= 0; --j) v = v * t + c[j];
  return v;
}

// Fitted values and the residual sum of squares of the polynomial ct in t.
double EvaluateFit(const double* x, const double* y, int32_t n, const double* ct, int32_t k, const Scaling& s,
                   double* fitted) {
  double sse = 0;
  for (int32_t i = 0; i < n; ++i) {
    double f = Horner(ct, k, (x[i] - s.centre) / s.halfRange);
    if (fitted) fitted[i] = f;
    sse += (y[i] - f) * (y[i] - f);
  }
  return sse;
}

}  // namespace

ErrorCode PolynomialFit(const double* x, const double* y, int32_t n, int32_t k, double* coef, double* fitted,
                        double* mse) {
  return ConstrainedPolynomialFit(x, y, n, k, nullptr, nullptr, 0, coef, fitted, mse);
}

ErrorCode ConstrainedPolynomialFit(const double* x, const double* y, int32_t n, int32_t k, const double* xc,
                                   const double* yc, int32_t d, double* coef, double* fitted, double* mse) {
  if (k < 0) return ErrOrderNegative;
  if (int64_t(k) - d >= n || d > int64_t(k) + 1) return ErrOrderTooHigh;
  if (!AllFinite(x, n) || !AllFinite(y, n) || !AllFinite(xc, d) || !AllFinite(yc, d)) return ErrNotFinite;
  const int32_t m = k + 1, free = m - d;
  const Scaling s = ScalingOf(x, n, xc, d);
  ScratchBuffer<double> buf;
  const int64_t need = int64_t(n) * (m + 1) + int64_t(m) * (2 * int64_t(m) + 3) + int64_t(n) * free;
  if (!buf.Allocate(need)) return ErrOutOfMemory;
  double* vander = buf.data();       // n x m row-major in t
  double* rhs = vander + int64_t(n) * m;
  double* qc = rhs + n;              // m x d column-major: C^T
  double* basis = qc + int64_t(m) * d;  // m x m column-major: Q of C^T
  double* tau = basis + int64_t(m) * m;
  double* ct = tau + m;
  double* z = ct + m;
  double* design = z + m;  // n x free row-major
  for (int32_t i = 0; i < n; ++i) {
    double t = (x[i] - s.centre) / s.halfRange, v = 1;
    for (int32_t j = 0; j < m; ++j, v *= t) vander[int64_t(i) * m + j] = v;
  }
  std::fill(ct, ct + m, 0.0);
  if (d > 0) {
    // Null-space method: C^T = Q [R; 0]; c = Q1 R^-T yc + Q2 z, then least squares in z.
    for (int32_t r = 0; r < d; ++r) {
      double t = (xc[r] - s.centre) / s.halfRange, v = 1;
      for (int32_t j = 0; j < m; ++j, v *= t) qc[int64_t(r) * m + j] = v;
    }
    // Dependent constraints: a diagonal of R at rounding level of the largest one
    // (of the largest so far already ends the factorization).
    const double rankFactor = 10.0 * m * DBL_EPSILON;
    if (fit::HouseholderQr(qc, m, d, tau, rankFactor) < d) return ErrMatrixSingular;
    double rmax = 0;
    for (int32_t r = 0; r < d; ++r) rmax = std::max(rmax, std::fabs(qc[int64_t(r) * m + r]));
    for (int32_t r = 0; r < d; ++r)
      if (!(std::fabs(qc[int64_t(r) * m + r]) > rankFactor * rmax)) return ErrMatrixSingular;
    for (int32_t r = 0; r < d; ++r) {
      double v = yc[r];
      for (int32_t j = 0; j < r; ++j) v -= qc[int64_t(r) * m + j] * ct[j];
      ct[r] = v / qc[int64_t(r) * m + r];
    }
    fit::ApplyQ(qc, m, d, tau, ct, 1);
    std::fill(basis, basis + int64_t(m) * m, 0.0);
    for (int32_t j = 0; j < m; ++j) basis[int64_t(j) * m + j] = 1;
    fit::ApplyQ(qc, m, d, tau, basis, m);
  }
  if (free > 0) {
    const double* zcols = d > 0 ? basis + int64_t(d) * m : nullptr;
    for (int32_t i = 0; i < n; ++i) {
      const double* row = vander + int64_t(i) * m;
      double r = y[i];
      for (int32_t j = 0; j < m; ++j) r -= row[j] * ct[j];
      rhs[i] = r;
      for (int32_t c = 0; c < free; ++c) {
        if (!zcols) {
          design[int64_t(i) * free + c] = row[c];
          continue;
        }
        double v = 0;
        for (int32_t j = 0; j < m; ++j) v += row[j] * zcols[int64_t(c) * m + j];
        design[int64_t(i) * free + c] = v;
      }
    }
    if (ErrorCode e = fit::WeightedLeastSquares(design, n, free, rhs, nullptr, z, nullptr)) return e;
    for (int32_t c = 0; c < free; ++c)
      for (int32_t j = 0; j < m; ++j) ct[j] += (zcols ? zcols[int64_t(c) * m + j] : (j == c ? 1.0 : 0.0)) * z[c];
  }
  double sse = EvaluateFit(x, y, n, ct, k, s, fitted);
  ToPowersOfX(ct, k, s, coef);
  if (mse) *mse = n > free ? sse / (n - free) : 0;
  return NoError;
}

ErrorCode DesignMatrixFit(const double* h, int32_t n, int32_t k, const double* y, const double* w, double* coef,
                          double* fitted, double* covariance, double* chiSquare) {
  if (n <= 0 || k <= 0) return ErrCountNotPositive;
  if (n < k) return ErrTooFewPoints;
  if (!AllFinite(h, int64_t(n) * k) || !AllFinite(y, n)) return ErrNotFinite;
  if (!WeightsValid(w, n)) return ErrInvalidOption;
  if (ErrorCode e = fit::WeightedLeastSquares(h, n, k, y, w, coef, covariance)) return e;
  double chi = 0;
  for (int32_t i = 0; i < n; ++i) {
    double f = 0;
    for (int32_t j = 0; j < k; ++j) f += h[int64_t(i) * k + j] * coef[j];
    if (fitted) fitted[i] = f;
    chi += (w ? w[i] : 1.0) * (y[i] - f) * (y[i] - f);
  }
  if (chiSquare) *chiSquare = chi;
  return NoError;
}

namespace {

double WeightOf(const double* w, int32_t i) { return w ? w[i] : 1.0; }

// Weighted median of v (weights w, null = 1): the smallest value at which the
// cumulative weight reaches half the total; order is scratch of n indices.
double WeightedMedian(const double* v, const double* w, int32_t n, int32_t* order) {
  std::iota(order, order + n, 0);
  std::sort(order, order + n, [&](int32_t a, int32_t b) { return v[a] < v[b]; });
  double total = 0;
  for (int32_t i = 0; i < n; ++i) total += WeightOf(w, i);
  double acc = 0;
  for (int32_t i = 0; i < n; ++i) {
    acc += WeightOf(w, order[i]);
    if (acc >= 0.5 * total) {
      // Exactly half: every point between the two middle values is optimal; take the mean.
      if (acc == 0.5 * total && i + 1 < n) return 0.5 * (v[order[i]] + v[order[i + 1]]);
      return v[order[i]];
    }
  }
  return v[order[n - 1]];
}

// min over a of sum w |y - b x - a|, and that a.
double L1Objective(const double* x, const double* y, const double* w, int32_t n, double b, double* a, double* res,
                   int32_t* order) {
  for (int32_t i = 0; i < n; ++i) res[i] = y[i] - b * x[i];
  *a = WeightedMedian(res, w, n, order);
  double f = 0;
  for (int32_t i = 0; i < n; ++i) f += WeightOf(w, i) * std::fabs(res[i] - *a);
  return f;
}

ErrorCode LeastAbsoluteLine(const double* x, const double* y, const double* w, int32_t n, double b0, double* a,
                            double* b, double* sum) {
  ScratchBuffer<double> res(n);
  ScratchBuffer<int32_t> order(n);
  if (!res.data() || !order.data()) return ErrOutOfMemory;
  double ay;
  auto f = [&](double slope) { return L1Objective(x, y, w, n, slope, &ay, res.data(), order.data()); };
  // The objective is convex and piecewise linear in the slope: bracket, then golden section.
  double xlo = *std::min_element(x, x + n), xhi = *std::max_element(x, x + n);
  double ylo = *std::min_element(y, y + n), yhi = *std::max_element(y, y + n);
  double step = std::fabs(b0) + (yhi - ylo) / (xhi - xlo) + DBL_MIN;
  double lo = b0 - step, hi = b0 + step, f0 = f(b0);
  for (int32_t i = 0; i < 60 && f(lo) < f0; ++i) lo -= (step *= 2);
  step = std::fabs(hi - b0);
  for (int32_t i = 0; i < 60 && f(hi) < f0; ++i) hi += (step *= 2);
  const double g = 0.5 * (std::sqrt(5.0) - 1);
  double c = hi - g * (hi - lo), d = lo + g * (hi - lo), fc = f(c), fd = f(d);
  for (int32_t i = 0; i < 200 && hi - lo > 4 * DBL_EPSILON * std::max(std::fabs(lo), std::fabs(hi)); ++i) {
    if (fc <= fd) {
      hi = d, d = c, fd = fc, c = hi - g * (hi - lo), fc = f(c);
    } else {
      lo = c, c = d, fc = fd, d = lo + g * (hi - lo), fd = f(d);
    }
  }
  double bestB = fc <= fd ? c : d, bestF = f(bestB), bestA = ay;
  // An optimal line passes through two of the points: snap to the two whose residual
  // is smallest (at distinct abscissae) when that is no worse.
  for (int32_t i = 0; i < n; ++i) res[i] = std::fabs(y[i] - bestA - bestB * x[i]);
  int32_t* ord = order.data();
  std::iota(ord, ord + n, 0);
  std::sort(ord, ord + n, [&](int32_t p, int32_t q) { return res[p] < res[q]; });
  for (int32_t j = 1; j < n && j < 8; ++j) {
    int32_t p = ord[0], q = ord[j];
    if (x[p] == x[q]) continue;
    double sb = (y[q] - y[p]) / (x[q] - x[p]);
    double sa = y[p] - sb * x[p], sf = 0;
    for (int32_t i = 0; i < n; ++i) sf += WeightOf(w, i) * std::fabs(y[i] - sa - sb * x[i]);
    if (sf <= bestF) bestF = sf, bestA = sa, bestB = sb;
    break;
  }
  *a = bestA, *b = bestB, *sum = bestF;
  return NoError;
}

ErrorCode BisquareLine(const double* x, const double* y, const double* w, int32_t n, double tuning, double a0,
                       double b0, double* a, double* b, double* scale) {
  ScratchBuffer<double> buf(3 * int64_t(n));
  ScratchBuffer<int32_t> order(n);
  if (!buf.data() || !order.data()) return ErrOutOfMemory;
  double* res = buf.data();
  double* absr = res + n;
  double* rw = absr + n;
  double ca = a0, cb = b0, s = 0;
  for (int32_t it = 0; it < 200; ++it) {
    for (int32_t i = 0; i < n; ++i) res[i] = y[i] - ca - cb * x[i], absr[i] = std::fabs(res[i]);
    // Robust scale: median absolute residual / 0.6745 (consistent at the normal).
    s = WeightedMedian(absr, nullptr, n, order.data()) / 0.6744897501960817;
    if (!(s > 0)) break;
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int32_t i = 0; i < n; ++i) {
      double u = res[i] / (tuning * s);
      double wi = std::fabs(u) < 1 ? (1 - u * u) * (1 - u * u) * WeightOf(w, i) : 0.0;
      rw[i] = wi;
      sw += wi, sx += wi * x[i], sy += wi * y[i];
    }
    if (!(sw > 0)) return ErrMatrixSingular;
    double mx = sx / sw, my = sy / sw;
    for (int32_t i = 0; i < n; ++i) sxx += rw[i] * (x[i] - mx) * (x[i] - mx), sxy += rw[i] * (x[i] - mx) * (y[i] - my);
    if (!(sxx > 0)) return ErrMatrixSingular;
    double nb = sxy / sxx, na = my - nb * mx;
    bool done = std::fabs(nb - cb) <= 1e-13 * (std::fabs(cb) + DBL_MIN) + 1e-15 &&
                std::fabs(na - ca) <= 1e-13 * (std::fabs(ca) + std::fabs(cb) * std::max(std::fabs(mx), 1.0));
    ca = na, cb = nb;
    if (done) {
      *a = ca, *b = cb, *scale = s;
      return NoError;
    }
  }
  if (!(s > 0)) {
    *a = ca, *b = cb, *scale = 0;
    return NoError;
  }
  return ErrNoConvergence;
}

}  // namespace

ErrorCode FitLine(LineMethod method, const double* x, const double* y, const double* w, int32_t n, double parameter,
                  double* a, double* b, double* third) {
  if (n <= 0) return ErrCountNotPositive;
  if (!AllFinite(x, n) || !AllFinite(y, n)) return ErrNotFinite;
  if (!WeightsValid(w, n)) return ErrInvalidOption;
  if ((method == LineMethod::Bisquare || method == LineMethod::Deming) && !(parameter > 0))
    return ErrParameterNotPositive;
  if ((method == LineMethod::FixedIntercept || method == LineMethod::FixedSlope) && !std::isfinite(parameter))
    return ErrNotFinite;
  if (method == LineMethod::Deming) w = nullptr;
  // Weighted means and centred sums.
  double sw = 0, mx = 0, my = 0;
  for (int32_t i = 0; i < n; ++i) sw += WeightOf(w, i), mx += WeightOf(w, i) * x[i], my += WeightOf(w, i) * y[i];
  if (!(sw > 0)) return ErrInvalidOption;
  mx /= sw, my /= sw;
  double sxx = 0, syy = 0, sxy = 0;
  for (int32_t i = 0; i < n; ++i) {
    double wi = WeightOf(w, i), dx = x[i] - mx, dy = y[i] - my;
    sxx += wi * dx * dx, syy += wi * dy * dy, sxy += wi * dx * dy;
  }
  double ca = 0, cb = 0;
  int32_t params = 2;
  switch (method) {
    case LineMethod::ThroughOrigin:
    case LineMethod::FixedIntercept: {
      ca = method == LineMethod::ThroughOrigin ? 0.0 : parameter;
      double num = 0, den = 0;
      for (int32_t i = 0; i < n; ++i) num += WeightOf(w, i) * x[i] * (y[i] - ca), den += WeightOf(w, i) * x[i] * x[i];
      if (!(den > 0)) return ErrMatrixSingular;
      cb = num / den;
      params = 1;
      break;
    }
    case LineMethod::FixedSlope:
      cb = parameter, ca = my - cb * mx, params = 1;
      break;
    case LineMethod::Deming: {
      // Orthogonal regression with error-variance ratio delta = var(y err) / var(x err).
      double delta = parameter;
      if (sxy == 0) {
        if (syy - delta * sxx >= 0) return ErrMatrixSingular;
        cb = 0;
      } else {
        double diff = syy - delta * sxx;
        cb = (diff + std::sqrt(diff * diff + 4 * delta * sxy * sxy)) / (2 * sxy);
      }
      ca = my - cb * mx;
      *a = ca, *b = cb;
      if (third) *third = 0;
      return NoError;
    }
    default:
      if (n < 2) return ErrTooFewPoints;
      if (!(sxx > 0)) return ErrMatrixSingular;
      cb = sxy / sxx, ca = my - cb * mx;
      break;
  }
  if (method == LineMethod::LeastAbsolute) return LeastAbsoluteLine(x, y, w, n, cb, a, b, third ? third : &sw);
  if (method == LineMethod::Bisquare) return BisquareLine(x, y, w, n, parameter, ca, cb, a, b, third ? third : &sw);
  double sse = 0;
  for (int32_t i = 0; i < n; ++i) sse += WeightOf(w, i) * (y[i] - ca - cb * x[i]) * (y[i] - ca - cb * x[i]);
  *a = ca, *b = cb;
  if (third) *third = n > params ? sse / (n - params) : 0;
  return NoError;
}

ErrorCode PearsonCorrelation(const double* x, const double* y, int32_t n, double* r, double* t, double* p) {
  if (n <= 0) return ErrCountNotPositive;
  if (n < 3) return ErrTooFewPoints;
  if (!AllFinite(x, n) || !AllFinite(y, n)) return ErrNotFinite;
  double mx = 0, my = 0;
  for (int32_t i = 0; i < n; ++i) mx += x[i], my += y[i];
  mx /= n, my /= n;
  double sxx = 0, syy = 0, sxy = 0;
  for (int32_t i = 0; i < n; ++i) sxx += (x[i] - mx) * (x[i] - mx), syy += (y[i] - my) * (y[i] - my),
                                  sxy += (x[i] - mx) * (y[i] - my);
  if (!(sxx > 0) || !(syy > 0)) return ErrMatrixSingular;
  double rv = std::clamp(sxy / (std::sqrt(sxx) * std::sqrt(syy)), -1.0, 1.0);
  double one = (1 - rv) * (1 + rv);
  double tv = one > 0 ? rv * std::sqrt((n - 2) / one) : std::copysign(INFINITY, rv);
  double lower = 0;
  if (std::isfinite(tv)) {
    if (ErrorCode e = StudentTDistribution(-std::fabs(tv), n - 2, &lower)) return e;
  }
  *r = rv;
  if (t) *t = tv;
  if (p) *p = std::min(1.0, 2 * lower);
  return NoError;
}

}  // namespace anakit
