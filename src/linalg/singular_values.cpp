// Singular values and the singular value decomposition of real and complex
// matrices.
//
// The row-major A handed to LAPACK unchanged is A^T in column-major order; with
// A^T = Uc S Vc^H we have A = conj(Vc) S Uc^T, so LAPACK's V^H read row-major is
// our U, and LAPACK's U, transposed and conjugated, is our V.
#include <algorithm>
#include <cstring>

#include "anakit/linalg_decompositions.hpp"
#include "linalg/dense.hpp"

namespace anakit {

namespace {
// gesdd: a workspace query, then the decomposition (jobz N, S or A) of the
// column-major n x m matrix c, which it destroys.
template <class T>
ErrorCode Gesdd(const LinalgTable& t, char jobz, int32_t m, int32_t n, T* c, double* s, T* uc, int ldu, T* vtc,
                int ldvt) {
  const int k = std::min(m, n), rows = n, cols = m, lda = n;
  ScratchBuffer<int> iwork(int64_t(8) * k);
  // zgesdd's real workspace: 7k without vectors, else k max(5k + 7, 2 max(m, n) + 2k + 1).
  const int64_t big = std::max(m, n);
  const int64_t rworkCount = !linalg::kIsComplex<T> ? 1
                             : jobz == 'N'          ? 7 * int64_t(k)
                                                    : int64_t(k) * std::max(5 * int64_t(k) + 7, 2 * big + 2 * k + 1);
  ScratchBuffer<double> rwork(std::max<int64_t>(rworkCount, 1));
  if (!iwork.ok() || !rwork.ok()) return ErrOutOfMemory;
  auto call = [&](T* work, int lwork, int* info) {
    if constexpr (linalg::kIsComplex<T>)
      t.zgesdd_(&jobz, &rows, &cols, c, &lda, s, uc, &ldu, vtc, &ldvt, work, &lwork, rwork.data(), iwork.data(), info,
                1);
    else
      t.dgesdd_(&jobz, &rows, &cols, c, &lda, s, uc, &ldu, vtc, &ldvt, work, &lwork, iwork.data(), info, 1);
  };
  int info = 0;
  if (ErrorCode e = linalg::WithWorkspace<T>(1, &info, call); e != 0) return e;
  return info > 0 ? ErrNoConvergence : 0;
}

template <class T>
ErrorCode Values(const T* a, int32_t m, int32_t n, double* s) {
  if (m <= 0 || n <= 0) return ErrCountNotPositive;
  const int64_t count = int64_t(m) * n;
  if (linalg::HasNonFiniteOf(a, count)) return ErrNotFinite;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  linalg::LapackBuffer<T> c(count);
  if (!c.ok()) return ErrOutOfMemory;
  std::memcpy(static_cast<void*>(c.data()), a, size_t(count) * sizeof(T));
  T unused{};
  return Gesdd(*t, 'N', m, n, c.data(), s, &unused, 1, &unused, 1);
}

template <class T>
ErrorCode Decomposition(const T* a, int32_t m, int32_t n, T* u, double* s, T* v, int32_t full) {
  if (m <= 0 || n <= 0) return ErrCountNotPositive;
  const int64_t count = int64_t(m) * n;
  if (linalg::HasNonFiniteOf(a, count)) return ErrNotFinite;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int32_t k = std::min(m, n);
  const int32_t vCols = full ? n : k;  // V is n x vCols, LAPACK's U n x vCols
  const int32_t uCols = full ? m : k;  // U is m x uCols, LAPACK's VT uCols x m
  const int64_t uCount = int64_t(m) * uCols;
  // LAPACK writes U in place unless it is complex: the caller's array has no spare elements.
  linalg::LapackBuffer<T> c(count), uc(int64_t(n) * vCols), uPadded(linalg::kIsComplex<T> ? uCount : 0);
  if (!c.ok() || !uc.ok() || !uPadded.ok()) return ErrOutOfMemory;
  std::memcpy(static_cast<void*>(c.data()), a, size_t(count) * sizeof(T));
  T* vt = linalg::kIsComplex<T> ? uPadded.data() : u;
  ErrorCode e = Gesdd(*t, full ? 'A' : 'S', m, n, c.data(), s, uc.data(), n, vt, uCols);
  if (e != 0) return e;
  if (vt != u) std::memcpy(static_cast<void*>(u), vt, size_t(uCount) * sizeof(T));
  linalg::TransposeInto(uc.data(), vCols, n, v);
  if constexpr (linalg::kIsComplex<T>)
    for (int64_t i = 0; i < int64_t(n) * vCols; ++i) v[i] = std::conj(v[i]);
  return 0;
}
}  // namespace

ErrorCode linalg::RunGesdd(const LinalgTable& t, char jobz, int32_t m, int32_t n, double* c, double* s, double* uc,
                           int ldu, double* vtc, int ldvt) {
  return Gesdd(t, jobz, m, n, c, s, uc, ldu, vtc, ldvt);
}

ErrorCode SingularValues(const double* a, int32_t m, int32_t n, double* s) { return Values(a, m, n, s); }
ErrorCode SingularValuesComplex(const Complex* a, int32_t m, int32_t n, double* s) { return Values(a, m, n, s); }

ErrorCode SingularValueDecomposition(const double* a, int32_t m, int32_t n, double* u, double* s, double* v,
                                     int32_t full) {
  return Decomposition(a, m, n, u, s, v, full);
}
ErrorCode SingularValueDecompositionComplex(const Complex* a, int32_t m, int32_t n, Complex* u, double* s, Complex* v,
                                            int32_t full) {
  return Decomposition(a, m, n, u, s, v, full);
}

}  // namespace anakit
