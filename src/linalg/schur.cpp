// The real Schur form A = Q T Q^T and the complex one A = Q T Q^H, with the
// eigenvalues ordered along T's diagonal by exchanging neighbouring diagonal
// blocks.
#include <cmath>
#include <cstring>

#include "anakit/linalg_decompositions.hpp"
#include "linalg/dense.hpp"
#include "linalg/schur_order.hpp"

namespace anakit {

namespace {
using linalg::BlockSize;

// The eigenvalue(s) of the diagonal block at j of the column-major T in standard
// form: a 2 x 2 block [[a, b], [c, a]] with b c < 0 holds a +- i sqrt(-b c).
Complex BlockEigenvalue(const double* t, int64_t n, int64_t j, int size) {
  if (size == 1) return Complex(t[j * n + j], 0.0);
  double a = 0.5 * (t[j * n + j] + t[(j + 1) * n + j + 1]);
  double im = std::sqrt(std::fabs(t[(j + 1) * n + j])) * std::sqrt(std::fabs(t[j * n + j + 1]));
  return Complex(a, im);
}

double Key(Complex lambda, int32_t order) {
  return order <= kSchurDescendingReal ? lambda.real() : std::hypot(lambda.real(), lambda.imag());
}

bool OutOfOrder(double earlier, double later, int32_t order) {
  bool ascending = order == kSchurAscendingReal || order == kSchurAscendingModulus;
  return ascending ? earlier > later : earlier < later;
}

// Sorts the diagonal blocks of T (and the Schur vectors q, when wanted) by
// exchanging neighbours with dtrexc.
ErrorCode OrderSchurForm(const LinalgTable& t, int32_t n, int32_t order, double* tc, double* qc, bool vectors,
                         double* work) {
  char compq = vectors ? 'V' : 'N';
  int nn = n, ldq = vectors ? n : 1;
  auto outOfOrder = [&](int32_t j, int s1, int32_t k, int s2) {
    return OutOfOrder(Key(BlockEigenvalue(tc, n, j, s1), order), Key(BlockEigenvalue(tc, n, k, s2), order), order);
  };
  auto exchange = [&](int32_t j, int, int32_t k, int) -> ErrorCode {
    int ifst = k + 1, ilst = j + 1, info = 0;
    t.dtrexc_(&compq, &nn, tc, &nn, qc, &ldq, &ifst, &ilst, work, &info, 1);
    if (info < 0) return ErrInternal;
    return info > 0 ? ErrReorderFailed : 0;
  };
  return linalg::BubbleSortBlocks(tc, n, outOfOrder, exchange);
}
}  // namespace

ErrorCode SchurDecomposition(const double* a, int32_t n, int32_t order, double* vectors, double* t, Complex* values) {
  if (order < kSchurUnordered || order > kSchurDescendingModulus) return ErrInvalidOption;
  if (n < 1) return ErrCountNotPositive;
  const int64_t count = int64_t(n) * n;
  if (HasNonFinite(a, count)) return ErrNotFinite;
  const LinalgTable* lt = Linalg();
  if (lt == nullptr) return ErrInternal;
  const bool wantQ = vectors != nullptr;
  // T, Q, the real and imaginary parts; bwork is not referenced without sorting.
  ScratchBuffer<double> s(count * (wantQ ? 2 : 1) + 2 * int64_t(n));
  if (!s.ok()) return ErrOutOfMemory;
  double *tc = s.data(), *qc = tc + count, *wr = qc + (wantQ ? count : 0), *wi = wr + n;
  linalg::TransposeInto(a, n, n, tc);
  char jobvs = wantQ ? 'V' : 'N', sort = 'N';
  int nn = n, sdim = 0, ldvs = wantQ ? n : 1, lwork = -1, info = 0, bwork = 0;
  double query = 0;
  double* vs = wantQ ? qc : &query;
  lt->dgees_(&jobvs, &sort, nullptr, &nn, tc, &nn, &sdim, wr, wi, vs, &ldvs, &query, &lwork, &bwork, &info, 1, 1);
  if (info < 0) return ErrInternal;
  lwork = linalg::WorkspaceSize(query, 3 * n);
  ScratchBuffer<double> work(std::max<int64_t>(lwork, n));
  if (!work.ok()) return ErrOutOfMemory;
  double unused = 0;
  if (!wantQ) vs = &unused;
  lt->dgees_(&jobvs, &sort, nullptr, &nn, tc, &nn, &sdim, wr, wi, vs, &ldvs, work.data(), &lwork, &bwork, &info, 1, 1);
  if (info < 0) return ErrInternal;
  if (info >= 1 && info <= n) return ErrNoConvergence;
  if (info == n + 1) return ErrReorderFailed;
  if (info == n + 2) return ErrReorderInexact;
  if (order != kSchurUnordered) {
    if (ErrorCode e = OrderSchurForm(*lt, n, order, tc, vs, wantQ, work.data()); e != 0) return e;
  }
  // The eigenvalues as the final T holds them.
  for (int64_t j = 0; j < n;) {
    int size = BlockSize(tc, n, j);
    Complex lambda = BlockEigenvalue(tc, n, j, size);
    values[j] = lambda;
    if (size == 2) values[j + 1] = std::conj(lambda);
    j += size;
  }
  linalg::TransposeInto(tc, n, n, t);
  if (wantQ) linalg::TransposeInto(qc, n, n, vectors);
  return 0;
}

namespace {
// Bubble sort of the diagonal of the column-major upper-triangular tc by
// exchanging neighbours with ztrexc (no blocks in the complex form).
ErrorCode OrderComplexSchurForm(const LinalgTable& t, int32_t n, int32_t order, Complex* tc, Complex* qc, bool vectors) {
  char compq = vectors ? 'V' : 'N';
  int nn = n, ldq = vectors ? n : 1;
  Complex unused;
  for (int32_t limit = n; limit > 1;) {
    int32_t lastSwap = 0;
    for (int32_t j = 0; j + 1 < limit; ++j) {
      const int64_t d0 = int64_t(j) * n + j, d1 = int64_t(j + 1) * n + j + 1;
      if (!OutOfOrder(Key(tc[d0], order), Key(tc[d1], order), order)) continue;
      int ifst = j + 2, ilst = j + 1, info = 0;
      t.ztrexc_(&compq, &nn, tc, &nn, vectors ? qc : &unused, &ldq, &ifst, &ilst, &info, 1);
      if (info < 0) return ErrInternal;
      if (info > 0) return ErrReorderFailed;
      lastSwap = j + 1;
    }
    limit = lastSwap;
  }
  return 0;
}
}  // namespace

ErrorCode SchurDecompositionComplex(const Complex* a, int32_t n, int32_t order, Complex* vectors, Complex* t,
                                    Complex* values) {
  if (order < kSchurUnordered || order > kSchurDescendingModulus) return ErrInvalidOption;
  if (n < 1) return ErrCountNotPositive;
  const int64_t count = int64_t(n) * n;
  if (HasNonFiniteComplex(a, count)) return ErrNotFinite;
  const LinalgTable* lt = Linalg();
  if (lt == nullptr) return ErrInternal;
  const bool wantQ = vectors != nullptr;
  linalg::LapackBuffer<Complex> s(count * (wantQ ? 2 : 1));
  ScratchBuffer<double> rwork(n);
  if (!s.ok() || !rwork.ok()) return ErrOutOfMemory;
  Complex *tc = s.data(), *qc = tc + count, unused;
  linalg::TransposeInto(a, n, n, tc);
  char jobvs = wantQ ? 'V' : 'N', sort = 'N';
  int nn = n, sdim = 0, ldvs = wantQ ? n : 1, info = 0, bwork = 0;
  Complex* vs = wantQ ? qc : &unused;
  if (ErrorCode e = linalg::WithWorkspace<Complex>(2 * n, &info,
                                                   [&](Complex* w, int lw, int* i) {
                                                     lt->zgees_(&jobvs, &sort, nullptr, &nn, tc, &nn, &sdim, values,
                                                                vs, &ldvs, w, &lw, rwork.data(), &bwork, i, 1, 1);
                                                   });
      e != 0)
    return e;
  if (info >= 1 && info <= n) return ErrNoConvergence;
  if (info > n) return ErrReorderFailed;
  if (order != kSchurUnordered) {
    if (ErrorCode e = OrderComplexSchurForm(*lt, n, order, tc, qc, wantQ); e != 0) return e;
  }
  for (int64_t j = 0; j < n; ++j) values[j] = tc[j * n + j];
  linalg::TransposeInto(tc, n, n, t);
  if (wantQ) linalg::TransposeInto(qc, n, n, vectors);
  return 0;
}

}  // namespace anakit
