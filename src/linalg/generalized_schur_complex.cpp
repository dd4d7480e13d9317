// The generalized complex Schur form of a pencil (A, B): QR of B, Hessenberg-
// triangular reduction, the QZ iteration, ordering by exchanging neighbouring
// diagonal elements, and the generalized eigenvectors. Both S and T are upper
// triangular, so there are no blocks and the eigenvalues are S_jj / T_jj.
#include <cmath>
#include <cstring>

#include "anakit/linalg_decompositions.hpp"
#include "linalg/dense.hpp"

namespace anakit {

namespace {
// The key of lambda = alpha / beta by which order sorts; beta = 0 (an infinite
// eigenvalue, or 0/0) sorts after every finite one.
bool OutOfOrder(Complex alpha0, Complex beta0, Complex alpha1, Complex beta1, int32_t order) {
  const bool infinite0 = beta0 == Complex(0), infinite1 = beta1 == Complex(0);
  const bool ascending = order == kSchurAscendingReal || order == kSchurAscendingModulus;
  if (infinite0 || infinite1) return ascending ? infinite0 && !infinite1 : infinite1 && !infinite0;
  const Complex l0 = alpha0 / beta0, l1 = alpha1 / beta1;
  const double k0 = order <= kSchurDescendingReal ? l0.real() : std::abs(l0);
  const double k1 = order <= kSchurDescendingReal ? l1.real() : std::abs(l1);
  return ascending ? k0 > k1 : k0 < k1;
}

// Bubble sort of the diagonal pairs (S_jj, T_jj) of the column-major triangular
// (S, T) by exchanging neighbours with ztgexc.
ErrorCode OrderPencil(const LinalgTable& lt, int32_t n, int32_t order, Complex* sc, Complex* tc, Complex* qc,
                      Complex* zc, bool wantQ, bool wantZ) {
  int wantq = wantQ ? 1 : 0, wantz = wantZ ? 1 : 0, nn = n, ldq = wantQ ? n : 1, ldz = wantZ ? n : 1;
  Complex unused;
  auto diagonal = [n](const Complex* c, int64_t j) { return c[j * n + j]; };
  for (int32_t limit = n; limit > 1;) {
    int32_t lastSwap = 0;
    for (int32_t j = 0; j + 1 < limit; ++j) {
      if (!OutOfOrder(diagonal(sc, j), diagonal(tc, j), diagonal(sc, j + 1), diagonal(tc, j + 1), order)) continue;
      int ifst = j + 2, ilst = j + 1, info = 0;
      lt.ztgexc_(&wantq, &wantz, &nn, sc, &nn, tc, &nn, wantQ ? qc : &unused, &ldq, wantZ ? zc : &unused, &ldz, &ifst,
                 &ilst, &info);
      if (info < 0) return ErrInternal;
      if (info > 0) return ErrReorderFailed;
      lastSwap = j + 1;
    }
    limit = lastSwap;
  }
  // The exchanges leave complex diagonal elements in T; the column scaling
  // S D, T D, Z D with the unitary diagonal D = diag(conj(T_jj) / |T_jj|) makes
  // them real and non-negative again, as the QZ iteration delivers them and the
  // eigenvector routine expects.
  for (int64_t j = 0; j < n; ++j) {
    const Complex d = tc[j * n + j];
    const double r = std::abs(d);
    if (r == 0 || (d.imag() == 0 && d.real() > 0)) continue;
    const Complex phase = std::conj(d) / r;
    for (int64_t i = 0; i <= j; ++i) {
      sc[j * n + i] *= phase;
      tc[j * n + i] *= phase;
    }
    tc[j * n + j] = r;
    if (wantZ)
      for (int64_t i = 0; i < n; ++i) zc[j * n + i] *= phase;
  }
  return 0;
}

void ToRowMajor(const Complex* c, int32_t n, Complex* out) {
  if (out != nullptr) linalg::TransposeInto(c, n, n, out);
}
}  // namespace

ErrorCode GeneralizedSchurComplex(const Complex* a, const Complex* b, int32_t n, int32_t stage, int32_t order,
                                  Complex* s, Complex* t, Complex* q, Complex* z, Complex* alpha, Complex* beta,
                                  Complex* right, Complex* left) {
  if (order < kSchurUnordered || order > kSchurDescendingModulus) return ErrInvalidOption;
  if (n <= 0) return ErrCountNotPositive;
  const int64_t count = int64_t(n) * n;
  if (HasNonFiniteComplex(a, count) || HasNonFiniteComplex(b, count)) return ErrNotFinite;
  const LinalgTable* lt = Linalg();
  if (lt == nullptr) return ErrInternal;
  const bool wantQ = q != nullptr || left != nullptr, wantZ = z != nullptr || right != nullptr;
  const bool wantVectors = left != nullptr || right != nullptr;
  const int64_t vectorSets = (left != nullptr) + (right != nullptr);
  // S, T, Q, Z and the vector sets asked for.
  linalg::LapackBuffer<Complex> block((4 + vectorSets) * count);
  ScratchBuffer<double> rwork(2 * int64_t(n));
  if (!block.ok() || !rwork.ok()) return ErrOutOfMemory;
  Complex *sc = block.data(), *tc = sc + count, *qc = tc + count, *zc = qc + count;
  Complex* vl = zc + count;
  Complex* vr = vl + (left != nullptr ? count : 0);

  // B = Q1 R, then Q1^H A; column-major: (Q1^H A) read as columns is A^T conj(Q1).
  if (ErrorCode e = QrDecompositionComplex(b, n, n, kQrFull, sc, zc); e != 0) return e;
  linalg::TransposeInto(zc, n, n, tc);
  linalg::TransposeInto(sc, n, n, qc);
  const Complex one(1.0, 0.0), zero(0.0, 0.0);
  lt->cblas_zgemm(CblasRowMajor, CblasTrans, CblasConjTrans, n, n, n, &one, a, n, qc, n, &zero, sc, n);

  char compq = wantQ ? 'V' : 'N', compz = wantZ ? 'I' : 'N';
  int nn = n, ilo = 1, ldq = wantQ ? n : 1, ldz = wantZ ? n : 1, info = 0;
  Complex unused;
  Complex* qv = wantQ ? qc : &unused;
  Complex* zv = wantZ ? zc : &unused;
  lt->zgghrd_(&compq, &compz, &nn, &ilo, &nn, sc, &nn, tc, &nn, qv, &ldq, zv, &ldz, &info, 1, 1);
  if (info < 0) return ErrInternal;
  if (stage == 0) {
    ToRowMajor(sc, n, s);
    ToRowMajor(tc, n, t);
    ToRowMajor(qc, n, q);
    ToRowMajor(zc, n, z);
  }

  char job = stage != 0 || wantVectors ? 'S' : 'E';
  compq = wantQ && job == 'S' ? 'V' : 'N';
  compz = wantZ && job == 'S' ? 'V' : 'N';
  if (ErrorCode e = linalg::WithWorkspace<Complex>(n, &info,
                                                   [&](Complex* work, int lwork, int* i) {
                                                     lt->zhgeqz_(&job, &compq, &compz, &nn, &ilo, &nn, sc, &nn, tc,
                                                                 &nn, alpha, beta, qv, &ldq, zv, &ldz, work, &lwork,
                                                                 rwork.data(), i, 1, 1, 1);
                                                   });
      e != 0)
    return e;
  if (info > 0) return ErrNoConvergence;

  ErrorCode result = 0;
  if (stage != 0 && order != kSchurUnordered) {
    bool undetermined = false;
    for (int64_t j = 0; j < n; ++j)
      if (alpha[j] == Complex(0) && beta[j] == Complex(0)) undetermined = true;
    if (undetermined) {
      result = WarnSingularPencil;
    } else {
      if (ErrorCode e = OrderPencil(*lt, n, order, sc, tc, qc, zc, wantQ, wantZ); e != 0) return e;
      for (int64_t j = 0; j < n; ++j) {
        alpha[j] = sc[j * n + j];
        beta[j] = tc[j * n + j];
      }
    }
  }

  if (wantVectors) {
    char side = left != nullptr && right != nullptr ? 'B' : (left != nullptr ? 'L' : 'R'), howmny = 'B';
    if (left != nullptr) std::memcpy(static_cast<void*>(vl), qc, size_t(count) * sizeof(Complex));
    if (right != nullptr) std::memcpy(static_cast<void*>(vr), zc, size_t(count) * sizeof(Complex));
    int ldvl = left != nullptr ? n : 1, ldvr = right != nullptr ? n : 1, mm = n, m = 0;
    linalg::LapackBuffer<Complex> work(2 * int64_t(n));
    if (!work.ok()) return ErrOutOfMemory;
    lt->ztgevc_(&side, &howmny, nullptr, &nn, sc, &nn, tc, &nn, left != nullptr ? vl : &unused, &ldvl,
                right != nullptr ? vr : &unused, &ldvr, &mm, &m, work.data(), rwork.data(), &info, 1, 1);
    if (info < 0) return ErrInternal;
    if (info > 0) return ErrNoConvergence;
    if (left != nullptr) ToRowMajor(vl, n, left);
    if (right != nullptr) ToRowMajor(vr, n, right);
  }

  if (stage != 0) {
    ToRowMajor(sc, n, s);
    ToRowMajor(tc, n, t);
    ToRowMajor(qc, n, q);
    ToRowMajor(zc, n, z);
  }
  return result;
}

ErrorCode GeneralizedEigenComplex(const Complex* a, const Complex* b, int32_t n, int32_t stage, int32_t order,
                                  Complex* alpha, Complex* beta, Complex* q, Complex* z, Complex* right) {
  if (n < 1) return ErrCountNotPositive;
  return GeneralizedSchurComplex(a, b, n, stage, order, nullptr, nullptr, q, z, alpha, beta, right, nullptr);
}

}  // namespace anakit
