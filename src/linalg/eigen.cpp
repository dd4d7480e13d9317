// Standard eigenproblems: general real, real symmetric, complex general and
// Hermitian; and the complex generalized problem.
//
// A row-major array handed to LAPACK unchanged is A^T. A left eigenvector u of A^T
// (u^H A^T = lambda u^H) gives the right eigenvector conj(u) of A for the same
// lambda, so the general drivers ask for left vectors and conjugate them: no
// transposition. A symmetric A^T is A; a Hermitian A^T is conj(A), whose
// eigenvectors are the conjugates of A's.
#include <cstring>

#include "anakit/linalg_decompositions.hpp"
#include "linalg/dense.hpp"
#include "linalg/eigen_vectors.hpp"

namespace anakit {

void linalg::ExpandRealVectors(const double* v, int32_t n, int64_t rowStride, int64_t colStride, const double* imag,
                               bool conjugate, Complex* out) {
  const double sign = conjugate ? -1.0 : 1.0;
  for (int64_t j = 0; j < n; ++j) {
    const double* re = v + j * colStride;
    if (imag[j] == 0.0 || j + 1 == n) {
      for (int64_t r = 0; r < n; ++r) out[r * n + j] = Complex(re[r * rowStride], 0.0);
      continue;
    }
    const double* im = re + colStride;
    for (int64_t r = 0; r < n; ++r) {
      out[r * n + j] = Complex(re[r * rowStride], sign * im[r * rowStride]);
      out[r * n + j + 1] = Complex(re[r * rowStride], -sign * im[r * rowStride]);
    }
    ++j;
  }
}

namespace {
// Column j of the row-major out = conj(column j of the column-major n x n c).
void ConjugateVectorsInto(const Complex* c, int32_t n, Complex* out) {
  linalg::TransposeInto(c, n, n, out);
  for (int64_t i = 0; i < int64_t(n) * n; ++i) out[i] = std::conj(out[i]);
}
}  // namespace

ErrorCode Eigenvalues(const double* a, int32_t n, int32_t vectors, Complex* values, Complex* vecs) {
  if (n < 1) return ErrCountNotPositive;
  if (vectors != 0 && vectors != 1) return ErrInvalidOption;
  const int64_t count = int64_t(n) * n;
  if (HasNonFinite(a, count)) return ErrNotFinite;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  // The copy, the real and imaginary parts, the real vector set.
  ScratchBuffer<double> s(count + 2 * int64_t(n) + (vectors ? count : 0));
  if (!s.ok()) return ErrOutOfMemory;
  double *c = s.data(), *wr = c + count, *wi = wr + n, *vl = wi + n;
  std::memcpy(c, a, size_t(count) * sizeof(double));
  char jobvl = vectors ? 'V' : 'N', jobvr = 'N';
  int nn = n, ldvl = vectors ? n : 1, ldvr = 1, info = 0;
  double unused = 0;
  double* vlOrDummy = vectors ? vl : &unused;
  if (ErrorCode e = linalg::WithWorkspace<double>(vectors ? 4 * n : 3 * n, &info,
                                                  [&](double* w, int lw, int* i) {
                                                    t->dgeev_(&jobvl, &jobvr, &nn, c, &nn, wr, wi, vlOrDummy, &ldvl,
                                                              &unused, &ldvr, w, &lw, i, 1, 1);
                                                  });
      e != 0)
    return e;
  if (info > 0) return ErrNoConvergence;
  for (int64_t j = 0; j < n; ++j) values[j] = Complex(wr[j], wi[j]);
  if (vectors) linalg::ExpandRealVectors(vl, n, 1, n, wi, true, vecs);
  return 0;
}

ErrorCode SymmetricEigen(double* a, int32_t n, int32_t vectors, double* values, double* vecs) {
  if (n <= 0) return ErrCountNotPositive;
  if (vectors != 0 && vectors != 1) return ErrInvalidOption;
  const int64_t count = int64_t(n) * n;
  if (HasNonFinite(a, count)) return ErrNotFinite;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  ScratchBuffer<double> c(count);
  if (!c.ok()) return ErrOutOfMemory;
  std::memcpy(c.data(), a, size_t(count) * sizeof(double));
  // LAPACK's upper triangle of the row-major copy is the host's lower triangle.
  char jobz = vectors ? 'V' : 'N', uplo = 'U';
  int nn = n, lwork = -1, liwork = -1, iquery = 0, info = 0;
  double query = 0;
  t->dsyevd_(&jobz, &uplo, &nn, c.data(), &nn, values, &query, &lwork, &iquery, &liwork, &info, 1, 1);
  if (info < 0) return ErrInternal;
  lwork = linalg::WorkspaceSize(query, 1);
  liwork = iquery > 1 ? iquery : 1;
  ScratchBuffer<double> work(lwork);
  ScratchBuffer<int> iwork(liwork);
  if (!work.ok() || !iwork.ok()) return ErrOutOfMemory;
  t->dsyevd_(&jobz, &uplo, &nn, c.data(), &nn, values, work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrNoConvergence;
  // Column-major vectors read row-major are rows: transpose them into columns.
  if (vectors) linalg::TransposeInto(c.data(), n, n, vecs != nullptr ? vecs : a);
  return 0;
}

namespace {
ErrorCode HermitianEigen(const LinalgTable& t, Complex* a, int32_t n, int32_t vectors, Complex* values, Complex* vecs) {
  const int64_t count = int64_t(n) * n;
  linalg::LapackBuffer<Complex> c(count);
  ScratchBuffer<double> w(n);
  if (!c.ok() || !w.ok()) return ErrOutOfMemory;
  std::memcpy(static_cast<void*>(c.data()), a, size_t(count) * sizeof(Complex));
  char jobz = vectors ? 'V' : 'N', uplo = 'U';
  int nn = n, lwork = -1, lrwork = -1, liwork = -1, iquery = 0, info = 0;
  Complex query;
  double rquery = 0;
  t.zheevd_(&jobz, &uplo, &nn, c.data(), &nn, w.data(), &query, &lwork, &rquery, &lrwork, &iquery, &liwork, &info, 1,
            1);
  if (info < 0) return ErrInternal;
  lwork = linalg::WorkspaceSize(query, 1);
  lrwork = linalg::WorkspaceSize(rquery, 1);
  liwork = iquery > 1 ? iquery : 1;
  linalg::LapackBuffer<Complex> work(lwork);
  ScratchBuffer<double> rwork(lrwork);
  ScratchBuffer<int> iwork(liwork);
  if (!work.ok() || !rwork.ok() || !iwork.ok()) return ErrOutOfMemory;
  t.zheevd_(&jobz, &uplo, &nn, c.data(), &nn, w.data(), work.data(), &lwork, rwork.data(), &lrwork, iwork.data(),
            &liwork, &info, 1, 1);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrNoConvergence;
  for (int64_t j = 0; j < n; ++j) values[j] = Complex(w[j], 0.0);
  if (vectors) ConjugateVectorsInto(c.data(), n, vecs != nullptr ? vecs : a);
  return 0;
}

ErrorCode GeneralComplexEigen(const LinalgTable& t, Complex* a, int32_t n, int32_t vectors, Complex* values,
                              Complex* vecs) {
  const int64_t count = int64_t(n) * n;
  linalg::LapackBuffer<Complex> c(count + (vectors ? count : 0));
  ScratchBuffer<double> rwork(2 * int64_t(n));
  if (!c.ok() || !rwork.ok()) return ErrOutOfMemory;
  Complex* vl = c.data() + count;
  std::memcpy(static_cast<void*>(c.data()), a, size_t(count) * sizeof(Complex));
  char jobvl = vectors ? 'V' : 'N', jobvr = 'N';
  int nn = n, ldvl = vectors ? n : 1, ldvr = 1, info = 0;
  Complex unused;
  Complex* vlOrDummy = vectors ? vl : &unused;
  if (ErrorCode e = linalg::WithWorkspace<Complex>(2 * n, &info,
                                                   [&](Complex* w, int lw, int* i) {
                                                     t.zgeev_(&jobvl, &jobvr, &nn, c.data(), &nn, values, vlOrDummy,
                                                              &ldvl, &unused, &ldvr, w, &lw, rwork.data(), i, 1, 1);
                                                   });
      e != 0)
    return e;
  if (info > 0) return ErrNoConvergence;
  if (vectors) ConjugateVectorsInto(vl, n, vecs != nullptr ? vecs : a);
  return 0;
}
}  // namespace

ErrorCode EigenvaluesComplex(Complex* a, int32_t n, int32_t type, int32_t vectors, Complex* values, Complex* vecs) {
  if (n < 1) return ErrCountNotPositive;
  if ((type != 0 && type != 1) || (vectors != 0 && vectors != 1)) return ErrInvalidOption;
  if (HasNonFiniteComplex(a, int64_t(n) * n)) return ErrNotFinite;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  return type == 1 ? HermitianEigen(*t, a, n, vectors, values, vecs)
                   : GeneralComplexEigen(*t, a, n, vectors, values, vecs);
}

ErrorCode GeneralizedEigenComplex(const Complex* a, const Complex* b, int32_t n, Complex* alpha, Complex* beta,
                                  Complex* right) {
  if (n < 1) return ErrCountNotPositive;
  const int64_t count = int64_t(n) * n;
  if (HasNonFiniteComplex(a, count) || HasNonFiniteComplex(b, count)) return ErrNotFinite;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const bool vectors = right != nullptr;
  linalg::LapackBuffer<Complex> c(2 * count + (vectors ? count : 0));
  ScratchBuffer<double> rwork(8 * int64_t(n));
  if (!c.ok() || !rwork.ok()) return ErrOutOfMemory;
  Complex *ac = c.data(), *bc = ac + count, *vl = bc + count;
  std::memcpy(static_cast<void*>(ac), a, size_t(count) * sizeof(Complex));
  std::memcpy(static_cast<void*>(bc), b, size_t(count) * sizeof(Complex));
  // The pencil seen is (A^T, B^T): its left vectors, conjugated, are A's right ones.
  char jobvl = vectors ? 'V' : 'N', jobvr = 'N';
  int nn = n, ldvl = vectors ? n : 1, ldvr = 1, info = 0;
  Complex unused;
  Complex* vlOrDummy = vectors ? vl : &unused;
  if (ErrorCode e = linalg::WithWorkspace<Complex>(2 * n, &info,
                                                   [&](Complex* w, int lw, int* i) {
                                                     t->zggev_(&jobvl, &jobvr, &nn, ac, &nn, bc, &nn, alpha, beta,
                                                               vlOrDummy, &ldvl, &unused, &ldvr, w, &lw, rwork.data(),
                                                               i, 1, 1);
                                                   });
      e != 0)
    return e;
  if (info > 0) return ErrNoConvergence;
  if (vectors) ConjugateVectorsInto(vl, n, right);
  return 0;
}

}  // namespace anakit
