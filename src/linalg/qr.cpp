// QR factorizations: Householder (through LQ of A^T, and with column pivoting),
// Givens rotations, and modified Gram-Schmidt with reorthogonalisation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "anakit/linalg_decompositions.hpp"
#include "linalg/dense.hpp"

namespace anakit {

namespace {
ErrorCode CheckQrArguments(int32_t m, int32_t n, int32_t mode) {
  if (m < 1 || n < 1) return ErrCountNotPositive;
  if (mode < kQrFull || mode > kQrROnly) return ErrInvalidOption;
  return 0;
}

// LAPACK's info is not inspected beyond argument errors.
template <class T, class F>
ErrorCode WithWorkspace(int minimum, F f) {
  int info = 0;
  return linalg::WithWorkspace<T>(minimum, &info, f);
}

using linalg::Lt;
void Gelqf(const Lt& t, int m, int n, double* a, int lda, double* tau, double* w, int lw, int* info) {
  t.dgelqf_(&m, &n, a, &lda, tau, w, &lw, info);
}
void Gelqf(const Lt& t, int m, int n, Complex* a, int lda, Complex* tau, Complex* w, int lw, int* info) {
  t.zgelqf_(&m, &n, a, &lda, tau, w, &lw, info);
}
void Orglq(const Lt& t, int m, int n, int k, double* a, int lda, const double* tau, double* w, int lw, int* info) {
  t.dorglq_(&m, &n, &k, a, &lda, tau, w, &lw, info);
}
void Orglq(const Lt& t, int m, int n, int k, Complex* a, int lda, const Complex* tau, Complex* w, int lw, int* info) {
  t.zunglq_(&m, &n, &k, a, &lda, tau, w, &lw, info);
}
void Orgqr(const Lt& t, int m, int n, int k, double* a, int lda, const double* tau, double* w, int lw, int* info) {
  t.dorgqr_(&m, &n, &k, a, &lda, tau, w, &lw, info);
}
void Orgqr(const Lt& t, int m, int n, int k, Complex* a, int lda, const Complex* tau, Complex* w, int lw, int* info) {
  t.zungqr_(&m, &n, &k, a, &lda, tau, w, &lw, info);
}
// rwork (2n doubles) is used by the complex routine only.
void Geqp3(const Lt& t, int m, int n, double* a, int* jpvt, double* tau, double* w, int lw, double*, int* info) {
  t.dgeqp3_(&m, &n, a, &m, jpvt, tau, w, &lw, info);
}
void Geqp3(const Lt& t, int m, int n, Complex* a, int* jpvt, Complex* tau, Complex* w, int lw, double* rwork,
           int* info) {
  t.zgeqp3_(&m, &n, a, &m, jpvt, tau, w, &lw, rwork, info);
}
}  // namespace

namespace {
// The row-major A read column-major is A^T (n x m); its LQ factorization A^T = L P
// (P with orthonormal rows) is A = P^T L^T: R = L^T, whose row j is column j of L
// from the diagonal down, and Q = P^T, whose row j is column j of P. Plain
// transposes throughout, so Q is unitary for a complex A as well.
template <class T>
ErrorCode Householder(const T* a, int32_t m, int32_t n, int32_t mode, T* q, T* r) {
  if (ErrorCode e = CheckQrArguments(m, n, mode); e != 0) return e;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int32_t k = std::min(m, n);
  const bool wantQ = q != nullptr && mode != kQrROnly;
  const int32_t qRows = mode == kQrFull ? m : k;  // rows of P generated
  // dorglq needs qRows rows in the array.
  const int ld = wantQ && mode == kQrFull && n < m ? m : n;
  linalg::LapackBuffer<T> s(int64_t(ld) * m + k);
  if (!s.ok()) return ErrOutOfMemory;
  T *c = s.data(), *tau = c + int64_t(ld) * m;
  if (ld == n)
    std::memcpy(static_cast<void*>(c), a, size_t(int64_t(m) * n) * sizeof(T));
  else
    for (int64_t i = 0; i < m; ++i) std::memcpy(static_cast<void*>(c + i * ld), a + i * n, size_t(n) * sizeof(T));
  int rows = n, cols = m, lda = ld;
  if (ErrorCode e = WithWorkspace<T>(
          std::max(1, n), [&](T* w, int lw, int* info) { Gelqf(*t, rows, cols, c, lda, tau, w, lw, info); });
      e != 0)
    return e;
  const int32_t rRows = mode == kQrFull ? m : k;
  std::fill(r, r + int64_t(rRows) * n, T(0));
  for (int64_t j = 0; j < k; ++j) std::memcpy(static_cast<void*>(r + j * n + j), c + j * ld + j, size_t(n - j) * sizeof(T));
  if (!wantQ) return 0;
  int qr = qRows, kk = k;
  if (ErrorCode e =
          WithWorkspace<T>(std::max(1, qRows),
                           [&](T* w, int lw, int* info) { Orglq(*t, qr, cols, kk, c, lda, tau, w, lw, info); });
      e != 0)
    return e;
  // Column j of the qRows x m result is row j of Q (m x qRows).
  for (int64_t j = 0; j < m; ++j) std::memcpy(static_cast<void*>(q + j * qRows), c + j * ld, size_t(qRows) * sizeof(T));
  return 0;
}

template <class T>
ErrorCode Pivoted(const T* a, int32_t m, int32_t n, int32_t mode, int32_t* pivots, T* q, T* r) {
  if (ErrorCode e = CheckQrArguments(m, n, mode); e != 0) return e;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int32_t k = std::min(m, n);
  const bool wantQ = q != nullptr && mode != kQrROnly;
  const int32_t qCols = mode == kQrFull ? m : k;
  const int64_t width = wantQ ? std::max(n, qCols) : n;
  linalg::LapackBuffer<T> s(int64_t(m) * width + k);
  ScratchBuffer<int> jpvt(n, true);  // all columns free
  ScratchBuffer<double> rwork(2 * int64_t(n));
  if (!s.ok() || !jpvt.ok() || !rwork.ok()) return ErrOutOfMemory;
  T *c = s.data(), *tau = c + int64_t(m) * width;
  linalg::TransposeInto(a, m, n, c);
  int mm = m, nn = n;
  if (ErrorCode e = WithWorkspace<T>(3 * n + 1, [&](T* w, int lw, int* info) {
        Geqp3(*t, mm, nn, c, jpvt.data(), tau, w, lw, rwork.data(), info);
      });
      e != 0)
    return e;
  const int32_t rRows = mode == kQrFull ? m : k;
  std::fill(r, r + int64_t(rRows) * n, T(0));
  for (int64_t i = 0; i < k; ++i)
    for (int64_t j = i; j < n; ++j) r[i * n + j] = c[j * m + i];
  for (int64_t j = 0; j < n; ++j) pivots[j] = jpvt[j] - 1;
  if (!wantQ) return 0;
  int qc = qCols, kk = k;
  if (ErrorCode e =
          WithWorkspace<T>(std::max(1, qCols),
                           [&](T* w, int lw, int* info) { Orgqr(*t, mm, qc, kk, c, mm, tau, w, lw, info); });
      e != 0)
    return e;
  linalg::TransposeInto(c, qCols, m, q);
  return 0;
}

}  // namespace

namespace {
// The unitary rotation G = [[conj(c), conj(s)], [-s, c]] in the plane (i, l)
// turns rows i, l of a matrix with the given row length (c, s real for a real
// matrix: the plane rotation).
template <class T>
void RotateRows(T* x, int64_t len, int64_t i, int64_t l, T c, T s) {
  using linalg::Conj;
  T *u = x + i * len, *v = x + l * len;
  for (int64_t j = 0; j < len; ++j) {
    T a = u[j], b = v[j];
    u[j] = Conj(c) * a + Conj(s) * b;
    v[j] = c * b - s * a;
  }
}

// Givens QR: each subdiagonal element of R zeroed from the bottom up by a rotation
// of two neighbouring rows; Q^H accumulates the same rotations.
template <class T>
void GivensQr(const T* a, int32_t m, int32_t n, T* q, T* r) {
  std::memcpy(static_cast<void*>(r), a, size_t(int64_t(m) * n) * sizeof(T));
  std::fill(q, q + int64_t(m) * m, T(0));
  for (int64_t i = 0; i < m; ++i) q[i * m + i] = T(1);  // q holds Q^H until the end
  for (int64_t j = 0; j < std::min<int64_t>(n, m - 1); ++j)
    for (int64_t i = m - 1; i > j; --i) {
      T b = r[i * n + j];
      if (b == T(0)) continue;
      T a0 = r[(i - 1) * n + j];
      double h = std::hypot(std::abs(a0), std::abs(b));
      T c = a0 / h, s = b / h;
      RotateRows(r, n, i - 1, i, c, s);
      r[i * n + j] = T(0);
      RotateRows(q, m, i - 1, i, c, s);
    }
  // Q = (Q^H)^H in place.
  for (int64_t i = 0; i < m; ++i) {
    q[i * m + i] = linalg::Conj(q[i * m + i]);
    for (int64_t j = i + 1; j < m; ++j) {
      T upper = q[i * m + j];
      q[i * m + j] = linalg::Conj(q[j * m + i]);
      q[j * m + i] = linalg::Conj(upper);
    }
  }
}

// sum conj(x[i]) y[i].
template <class T>
T Dot(const T* x, const T* y, int64_t n) {
  T s = T(0);
  for (int64_t i = 0; i < n; ++i) s += linalg::Conj(x[i]) * y[i];
  return s;
}

template <class T>
double Norm(const T* x, int64_t n) {
  return std::sqrt(std::real(Dot(x, x, n)));
}

// Removes from v its components along the rows (unconjugated columns of Q) 0..count-1 of qt (orthonormal),
// adding them to coefficients[0..count).
template <class T>
void Orthogonalize(const T* qt, int64_t m, int64_t count, T* v, T* coefficients, int64_t coefficientStride) {
  for (int64_t i = 0; i < count; ++i) {
    const T* qi = qt + i * m;
    T d = Dot(qi, v, m);
    for (int64_t l = 0; l < m; ++l) v[l] -= d * qi[l];
    if (coefficients != nullptr) coefficients[i * coefficientStride] += d;
  }
}

// A unit vector orthogonal to rows 0..count-1 of qt: the unit vector e_l with the
// largest component outside their span, orthogonalized twice.
template <class T>
void CompleteBasis(T* qt, int64_t m, int64_t count) {
  int64_t best = 0;
  double bestNorm = -1;
  for (int64_t l = 0; l < m; ++l) {
    double inside = 0;
    for (int64_t i = 0; i < count; ++i) inside += std::norm(qt[i * m + l]);
    if (1.0 - inside > bestNorm) bestNorm = 1.0 - inside, best = l;
  }
  T* v = qt + count * m;
  std::fill(v, v + m, T(0));
  v[best] = T(1);
  Orthogonalize<T>(qt, m, count, v, nullptr, 0);
  Orthogonalize<T>(qt, m, count, v, nullptr, 0);
  double norm = Norm(v, m);
  for (int64_t l = 0; l < m; ++l) v[l] /= norm;
}

// Modified Gram-Schmidt on the columns of A, each orthogonalized twice ("twice is
// enough"). A column left with no component outside the span of the previous ones
// gets a zero diagonal in R and a completing basis vector in Q.
template <class T>
ErrorCode GramSchmidtQr(const T* a, int32_t m, int32_t n, T* q, T* r) {
  linalg::LapackBuffer<T> s(int64_t(m) * m + m);
  if (!s.ok()) return ErrOutOfMemory;
  T *qt = s.data(), *v = qt + int64_t(m) * m;
  std::fill(r, r + int64_t(m) * n, T(0));
  int64_t found = 0;
  for (int64_t j = 0; j < n; ++j) {
    for (int64_t l = 0; l < m; ++l) v[l] = a[l * n + j];
    double original = Norm(v, m);
    int64_t span = std::min<int64_t>(found, m);
    Orthogonalize(qt, m, span, v, r + j, n);
    Orthogonalize(qt, m, span, v, r + j, n);
    if (found == m) continue;
    double norm = Norm(v, m);
    T* qj = qt + found * m;
    if (norm > 4 * linalg::kEps * original && norm > 0) {
      for (int64_t l = 0; l < m; ++l) qj[l] = v[l] / norm;
      r[found * n + j] = norm;
    } else {
      CompleteBasis(qt, m, found);
    }
    ++found;
  }
  for (; found < m; ++found) CompleteBasis(qt, m, found);
  linalg::TransposeInto(qt, m, m, q);
  return 0;
}
template <class T>
ErrorCode ByMethod(const T* a, int32_t m, int32_t n, int32_t method, T* q, T* r) {
  if (m < 1 || n < 1) return ErrCountNotPositive;
  switch (method) {
    case kQrHouseholder:
      return Householder(a, m, n, kQrFull, q, r);
    case kQrGivens:
      GivensQr(a, m, n, q, r);
      return 0;
    case kQrGramSchmidt:
      return GramSchmidtQr(a, m, n, q, r);
    default:
      return ErrInvalidOption;
  }
}
}  // namespace

ErrorCode QrDecomposition(const double* a, int32_t m, int32_t n, int32_t mode, double* q, double* r) {
  return Householder(a, m, n, mode, q, r);
}
ErrorCode QrDecompositionComplex(const Complex* a, int32_t m, int32_t n, int32_t mode, Complex* q, Complex* r) {
  return Householder(a, m, n, mode, q, r);
}
ErrorCode QrDecompositionPivoted(const double* a, int32_t m, int32_t n, int32_t mode, int32_t* pivots, double* q,
                                 double* r) {
  return Pivoted(a, m, n, mode, pivots, q, r);
}
ErrorCode QrDecompositionPivotedComplex(const Complex* a, int32_t m, int32_t n, int32_t mode, int32_t* pivots,
                                        Complex* q, Complex* r) {
  return Pivoted(a, m, n, mode, pivots, q, r);
}
ErrorCode QrDecompositionByMethod(const double* a, int32_t m, int32_t n, int32_t method, double* q, double* r) {
  return ByMethod(a, m, n, method, q, r);
}
ErrorCode QrDecompositionByMethodComplex(const Complex* a, int32_t m, int32_t n, int32_t method, Complex* q,
                                         Complex* r) {
  return ByMethod(a, m, n, method, q, r);
}

}  // namespace anakit
