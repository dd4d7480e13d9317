#include "entries/least_squares_qr.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "host/scratch.hpp"

namespace anakit::fit {

int32_t HouseholderQr(double* q, int32_t m, int32_t k, double* tau, double rankFactor) {
  double rmax = 0;
  // Left-looking: column j receives the reflectors 0..j-1 in order just before its
  // own is formed (the same operations as updating every column at each step), so
  // a dependent column ends the factorization before later columns cost anything.
  for (int32_t j = 0; j < k && j < m; ++j) {
    double* col = q + int64_t(j) * m;
    for (int32_t r = 0; r < j; ++r) {
      if (tau[r] == 0) continue;
      const double* v = q + int64_t(r) * m;
      double s = col[r];
      for (int32_t i = r + 1; i < m; ++i) s += v[i] * col[i];
      s *= tau[r];
      col[r] -= s;
      for (int32_t i = r + 1; i < m; ++i) col[i] -= s * v[i];
    }
    double scale = 0;
    for (int32_t i = j; i < m; ++i) scale = std::max(scale, std::fabs(col[i]));
    if (scale == 0) {
      tau[j] = 0;
      if (rankFactor > 0) return j;
      continue;
    }
    double norm2 = 0;
    for (int32_t i = j; i < m; ++i) norm2 += (col[i] / scale) * (col[i] / scale);
    double norm = scale * std::sqrt(norm2);
    double alpha = col[j] > 0 ? -norm : norm;
    double v0 = col[j] - alpha;
    // Reflector v = (1, col[j+1..]/v0), H = I - tau v v^T.
    for (int32_t i = j + 1; i < m; ++i) col[i] /= v0;
    tau[j] = -v0 / alpha;
    col[j] = alpha;
    rmax = std::max(rmax, std::fabs(alpha));
    if (rankFactor > 0 && !(std::fabs(alpha) > rankFactor * rmax)) return j;
  }
  return std::min(k, m);
}

namespace {
void ApplyReflector(const double* col, int32_t j, int32_t m, double tau, double* b) {
  double s = b[j];
  for (int32_t i = j + 1; i < m; ++i) s += col[i] * b[i];
  s *= tau;
  b[j] -= s;
  for (int32_t i = j + 1; i < m; ++i) b[i] -= s * col[i];
}
}  // namespace

void ApplyQt(const double* q, int32_t m, int32_t k, const double* tau, double* b, int32_t cols) {
  for (int32_t c = 0; c < cols; ++c)
    for (int32_t j = 0; j < k && j < m; ++j) ApplyReflector(q + int64_t(j) * m, j, m, tau[j], b + int64_t(c) * m);
}

void ApplyQ(const double* q, int32_t m, int32_t k, const double* tau, double* b, int32_t cols) {
  for (int32_t c = 0; c < cols; ++c)
    for (int32_t j = std::min(k, m) - 1; j >= 0; --j) ApplyReflector(q + int64_t(j) * m, j, m, tau[j], b + int64_t(c) * m);
}

ErrorCode WeightedLeastSquares(const double* a, int32_t n, int32_t p, const double* y, const double* w, double* coef,
                               double* covariance) {
  if (p <= 0) return NoError;
  if (n < p) return ErrTooFewPoints;
  ScratchBuffer<double> buf;
  if (!buf.Allocate(int64_t(n) * (p + 1) + 3 * int64_t(p) + int64_t(p) * p)) return ErrOutOfMemory;
  double* q = buf.data();
  double* rhs = q + int64_t(n) * p;
  double* tau = rhs + n;
  double* colScale = tau + p;
  double* sol = colScale + p;
  double* rinv = sol + p;
  for (int32_t i = 0; i < n; ++i) {
    double sw = w ? std::sqrt(w[i]) : 1.0;
    for (int32_t j = 0; j < p; ++j) q[int64_t(j) * n + i] = sw * a[int64_t(i) * p + j];
    rhs[i] = sw * y[i];
  }
  // Equilibrate columns: the factorization then sees unit column norms.
  for (int32_t j = 0; j < p; ++j) {
    double* col = q + int64_t(j) * n;
    double big = 0;
    for (int32_t i = 0; i < n; ++i) big = std::max(big, std::fabs(col[i]));
    double s2 = 0;
    if (big > 0)
      for (int32_t i = 0; i < n; ++i) s2 += (col[i] / big) * (col[i] / big);
    double s = big * std::sqrt(s2);
    if (!(s > 0) || !std::isfinite(s)) return std::isfinite(s) ? ErrMatrixSingular : ErrNotFinite;
    colScale[j] = s;
    for (int32_t i = 0; i < n; ++i) col[i] /= s;
  }
  // A column whose diagonal of R falls to rounding level of the others is dependent:
  // checked against the largest diagonal so far, it ends the factorization early.
  const double rankFactor = 10.0 * std::max(n, p) * DBL_EPSILON;
  if (HouseholderQr(q, n, p, tau, rankFactor) < p) return ErrMatrixSingular;
  ApplyQt(q, n, p, tau, rhs, 1);
  double rmax = 0;
  for (int32_t j = 0; j < p; ++j) rmax = std::max(rmax, std::fabs(q[int64_t(j) * n + j]));
  // A column whose diagonal of R falls to rounding level of the others is dependent.
  const double rankTol = 10.0 * std::max(n, p) * DBL_EPSILON * rmax;
  for (int32_t j = 0; j < p; ++j)
    if (!(std::fabs(q[int64_t(j) * n + j]) > rankTol)) return ErrMatrixSingular;
  auto r = [&](int32_t i, int32_t j) { return q[int64_t(j) * n + i]; };
  for (int32_t i = p - 1; i >= 0; --i) {
    double s = rhs[i];
    for (int32_t j = i + 1; j < p; ++j) s -= r(i, j) * sol[j];
    sol[i] = s / r(i, i);
  }
  for (int32_t j = 0; j < p; ++j) coef[j] = sol[j] / colScale[j];
  if (covariance) {
    // R^-1 (upper), then (A^T W A)^-1 = S^-1 R^-1 R^-T S^-1.
    for (int32_t c = 0; c < p; ++c) {
      for (int32_t i = p - 1; i >= 0; --i) {
        double s = i == c ? 1.0 : 0.0;
        for (int32_t j = i + 1; j <= c; ++j) s -= r(i, j) * rinv[int64_t(j) * p + c];
        rinv[int64_t(i) * p + c] = i > c ? 0.0 : s / r(i, i);
      }
    }
    for (int32_t i = 0; i < p; ++i)
      for (int32_t j = 0; j < p; ++j) {
        double s = 0;
        for (int32_t l = std::max(i, j); l < p; ++l) s += rinv[int64_t(i) * p + l] * rinv[int64_t(j) * p + l];
        covariance[int64_t(i) * p + j] = s / (colScale[i] * colScale[j]);
      }
  }
  return NoError;
}

}  // namespace anakit::fit
