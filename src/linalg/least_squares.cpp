// Minimum-norm least squares and the Moore-Penrose pseudo-inverse, through the
// singular value decomposition.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "linalg/dense.hpp"

namespace anakit {

using linalg::kEps;
using linalg::TransposeInto;

namespace {
// The integer workspace of dgelsd: 3k*levels + 11k is what it needs, with levels
// at most floor(log2 k) + 1; this bound covers that with room to spare.
int64_t LeastSquaresIntegerWorkspace(int32_t k) {
  return (3 * int64_t(std::floor(std::log2(double(k)))) + 14) * k;
}

// Economy SVD of the column-major m x n matrix c (destroyed): A = U diag(s) V^H
// with U m x k (leading dimension m) and V^H k x n (leading dimension k).
ErrorCode ComplexSvd(const LinalgTable& t, int32_t m, int32_t n, Complex* c, double* s, Complex* u, Complex* vh) {
  const int k = std::min(m, n), lda = m, ldu = m, ldvt = k;
  char job = 'S';
  ScratchBuffer<double> rwork(5 * int64_t(k));
  if (!rwork.ok()) return ErrOutOfMemory;
  Complex query;
  int lwork = -1, info = 0;
  t.zgesvd_(&job, &job, &m, &n, c, &lda, s, u, &ldu, vh, &ldvt, &query, &lwork, rwork.data(), &info, 1, 1);
  if (info < 0) return ErrInternal;
  lwork = linalg::WorkspaceSize(query, std::max(1, 2 * k + std::max(m, n)));
  linalg::LapackBuffer<Complex> work(lwork);
  if (!work.ok()) return ErrOutOfMemory;
  t.zgesvd_(&job, &job, &m, &n, c, &lda, s, u, &ldu, vh, &ldvt, work.data(), &lwork, rwork.data(), &info, 1, 1);
  if (info < 0) return ErrInternal;
  return info > 0 ? ErrNoConvergence : 0;
}

// X (n x p) = V diag(1/s) U^H B from the economy SVD of A (m x n), singular values
// at or below tolerance dropped (negative or NaN: eps s[0] max(m, n)); deficient
// tells whether any was. A null b stands for the identity (p = m): the
// pseudo-inverse. x may be a.
ErrorCode ComplexSvdSolve(const Complex* a, int32_t m, int32_t n, const Complex* b, int32_t p, double tolerance,
                          Complex* x, bool* deficient) {
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int32_t k = std::min(m, n);
  linalg::LapackBuffer<Complex> ac(int64_t(m) * n), u(int64_t(m) * k), vh(int64_t(k) * n),
      bc(b != nullptr ? int64_t(m) * p : 0), w(int64_t(k) * p), xc(int64_t(n) * p);
  ScratchBuffer<double> s(k);
  if (!ac.ok() || !u.ok() || !vh.ok() || (b != nullptr && !bc.ok()) || !w.ok() || !xc.ok() || !s.ok())
    return ErrOutOfMemory;
  TransposeInto(a, m, n, ac.data());
  if (ErrorCode e = ComplexSvd(*t, m, n, ac.data(), s.data(), u.data(), vh.data()); e != 0) return e;
  if (!(tolerance >= 0)) tolerance = kEps * s[0] * double(std::max(m, n));
  const Complex one(1.0, 0.0), zero(0.0, 0.0);
  if (b != nullptr) {
    TransposeInto(b, m, p, bc.data());
    t->cblas_zgemm(CblasColMajor, CblasConjTrans, CblasNoTrans, k, p, m, &one, u.data(), m, bc.data(), m, &zero,
                   w.data(), k);
  } else {
    // W = U^H (k x m, column-major).
    for (int64_t c = 0; c < m; ++c)
      for (int64_t i = 0; i < k; ++i) w[c * k + i] = std::conj(u[i * m + c]);
  }
  *deficient = false;
  for (int64_t i = 0; i < k; ++i) {
    double scale = s[i] > tolerance ? 1.0 / s[i] : 0.0;
    *deficient = *deficient || !(s[i] > tolerance);
    for (int64_t c = 0; c < p; ++c) w[c * k + i] *= scale;
  }
  t->cblas_zgemm(CblasColMajor, CblasConjTrans, CblasNoTrans, n, p, k, &one, vh.data(), k, w.data(), k, &zero,
                 xc.data(), n);
  TransposeInto(xc.data(), p, n, x);
  return 0;
}
}  // namespace

ErrorCode LeastSquares(const double* a, int32_t m, int32_t n, const double* b, int32_t p, double* x) {
  if (m < 1 || n < 1 || p < 1) return ErrCountNotPositive;
  if (HasNonFinite(a, int64_t(m) * n) || HasNonFinite(b, int64_t(m) * p)) return ErrNotFinite;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int32_t k = std::min(m, n), ldb = std::max(m, n);
  ScratchBuffer<double> ac(int64_t(m) * n), bc(int64_t(ldb) * p, true), s(k);
  if (!ac.ok() || !bc.ok() || !s.ok()) return ErrOutOfMemory;
  TransposeInto(a, m, n, ac.data());
  TransposeInto(b, m, p, bc.data(), p, ldb);
  const double rcond = double(std::max(m, n)) * kEps;
  int rank = 0, info = 0, lwork = -1, iquery = 0;
  double query = 0;
  t->dgelsd_(&m, &n, &p, ac.data(), &m, bc.data(), &ldb, s.data(), &rcond, &rank, &query, &lwork, &iquery, &info);
  if (info < 0) return ErrInternal;
  lwork = linalg::WorkspaceSize(query, 1);
  ScratchBuffer<double> work(lwork);
  ScratchBuffer<int> iwork(std::max<int64_t>(LeastSquaresIntegerWorkspace(k), iquery));
  if (!work.ok() || !iwork.ok()) return ErrOutOfMemory;
  t->dgelsd_(&m, &n, &p, ac.data(), &m, bc.data(), &ldb, s.data(), &rcond, &rank, work.data(), &lwork,
             iwork.data(), &info);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrNoConvergence;
  TransposeInto(bc.data(), p, n, x, ldb, p);
  return rank == k ? 0 : WarnRankDeficient;
}

ErrorCode LeastSquaresVector(const double* a, int32_t m, int32_t n, const double* b, double* x) {
  return LeastSquares(a, m, n, b, 1, x);
}

ErrorCode LeastSquaresComplex(const Complex* a, int32_t m, int32_t n, const Complex* b, int32_t p, Complex* x) {
  if (m < 1 || n < 1 || p < 1) return ErrCountNotPositive;
  if (HasNonFiniteComplex(a, int64_t(m) * n) || HasNonFiniteComplex(b, int64_t(m) * p)) return ErrNotFinite;
  bool deficient = false;
  if (ErrorCode e = ComplexSvdSolve(a, m, n, b, p, -1.0, x, &deficient); e != 0) return e;
  return deficient ? WarnRankDeficient : 0;
}

ErrorCode LeastSquaresVectorComplex(const Complex* a, int32_t m, int32_t n, const Complex* b, Complex* x) {
  return LeastSquaresComplex(a, m, n, b, 1, x);
}

ErrorCode PseudoInverseComplex(Complex* a, int32_t m, int32_t n, double tolerance, Complex* out) {
  if (m < 1 || n < 1) return ErrCountNotPositive;
  if (HasNonFiniteComplex(a, int64_t(m) * n)) return ErrNotFinite;
  bool deficient = false;
  return ComplexSvdSolve(a, m, n, nullptr, m, tolerance, out != nullptr ? out : a, &deficient);
}

ErrorCode PseudoInverse(double* a, int32_t m, int32_t n, double tolerance, double* out) {
  if (m < 1 || n < 1) return ErrCountNotPositive;
  const int64_t count = int64_t(m) * n;
  if (HasNonFinite(a, count)) return ErrNotFinite;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  // The economy SVD A = U diag(s) V^T straight from LAPACK, V^T (k x n) and U
  // (m x k) in row-major order, so no layout change is needed.
  const int32_t k = std::min(m, n);
  ScratchBuffer<double> c(count), u(int64_t(m) * k), vt(int64_t(k) * n), s(k);
  if (!c.ok() || !u.ok() || !vt.ok() || !s.ok()) return ErrOutOfMemory;
  std::memcpy(c.data(), a, size_t(count) * sizeof(double));
  if (ErrorCode e = linalg::RunGesdd(*t, 'S', m, n, c.data(), s.data(), vt.data(), n, u.data(), k); e != 0) return e;
  // A negative tolerance asks for the default; so does NaN, which no singular
  // value would pass.
  if (!(tolerance >= 0)) tolerance = kEps * s[0] * double(std::max(m, n));
  for (int64_t i = 0; i < k; ++i) {
    double scale = s[i] > tolerance ? 1.0 / s[i] : 0.0;
    double* row = vt.data() + i * n;
    for (int64_t j = 0; j < n; ++j) row[j] *= scale;
  }
  // out (n x m) = V diag(1/s) U^T.
  t->cblas_dgemm(CblasRowMajor, CblasTrans, CblasTrans, n, m, k, 1.0, vt.data(), n, u.data(), k, 0.0,
                 out != nullptr ? out : a, m);
  return 0;
}

}  // namespace anakit
