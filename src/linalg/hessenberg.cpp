// Hessenberg reduction, balancing and the back-transformation of eigenvectors of
// a balanced matrix.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "anakit/linalg_decompositions.hpp"
#include "linalg/dense.hpp"

namespace anakit {

namespace {
using linalg::Lt;

// Reduces a square matrix to upper Hessenberg form, balances a matrix, and carries vectors of the
// balanced matrix back to the original one. The public functions pick double or Complex and
// forward to one template per task, which checks its arguments, transposes the row-major input
// into a column-major buffer, calls LAPACK through the overloads here and transposes the result
// back. Row ranges are 0-based and inclusive at the interface and 1-based for LAPACK. A
// back-transformation needs the job, ilo, ihi and scale of the balancing that produced its matrix.
void Gehrd(const Lt& t, int n, int ilo, int ihi, double* a, double* tau, double* w, int lw, int* info) {
  t.dgehrd_(&n, &ilo, &ihi, a, &n, tau, w, &lw, info);
}
void Gehrd(const Lt& t, int n, int ilo, int ihi, Complex* a, Complex* tau, Complex* w, int lw, int* info) {
  t.zgehrd_(&n, &ilo, &ihi, a, &n, tau, w, &lw, info);
}
void Orghr(const Lt& t, int n, int ilo, int ihi, double* a, const double* tau, double* w, int lw, int* info) {
  t.dorghr_(&n, &ilo, &ihi, a, &n, tau, w, &lw, info);
}
void Orghr(const Lt& t, int n, int ilo, int ihi, Complex* a, const Complex* tau, Complex* w, int lw, int* info) {
  t.zunghr_(&n, &ilo, &ihi, a, &n, tau, w, &lw, info);
}
void Gebak(const Lt& t, char job, char side, int n, int ilo, int ihi, const double* scale, int m, double* v,
           int* info) {
  t.dgebak_(&job, &side, &n, &ilo, &ihi, scale, &m, v, &n, info, 1, 1);
}
void Gebak(const Lt& t, char job, char side, int n, int ilo, int ihi, const double* scale, int m, Complex* v,
           int* info) {
  t.zgebak_(&job, &side, &n, &ilo, &ihi, scale, &m, v, &n, info, 1, 1);
}

// Indexed directly by job, so the letters must stay in the numeric order of the kBalance
// constants, and job must be range-checked before the lookup.
constexpr char kBalanceJobLetters[] = {'N', 'P', 'S', 'B'};

template <class T, class F>
ErrorCode WithWorkspace(int minimum, F f) {
  // gehrd and orghr use info only for argument errors, so it stays local and callers look at the
  // ErrorCode alone.
  int info = 0;
  return linalg::WithWorkspace<T>(minimum, &info, f);
}

template <class T>
ErrorCode Hessenberg(const T* a, int32_t n, int32_t ilo, int32_t ihi, T* h, T* q) {
  if (n < 1) return ErrCountNotPositive;
  if (ilo < 0 || ihi >= n || ihi < ilo) return ErrIndexOutOfRange;
  const int64_t count = int64_t(n) * n;
  if (linalg::HasNonFiniteOf(a, count)) return ErrNotFinite;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  // n - 1 reflectors need n - 1 scalars; n = 1 still reserves one, so tau points into the buffer.
  const int64_t tauCount = std::max(n - 1, 1);
  // One allocation carries the working copy, the extracted H and tau: n = 3 gives 9 + 9 + 2 = 20
  // elements.
  linalg::LapackBuffer<T> s(2 * count + tauCount);
  if (!s.ok()) return ErrOutOfMemory;
  T *c = s.data(), *hc = c + count, *tau = hc + count;
  linalg::TransposeInto(a, n, n, c);
  const int lo = ilo + 1, hi = ihi + 1;
  // gehrd leaves H and the reflectors together in c, so H is copied out to hc and c stays
  // untouched for Orghr.
  if (ErrorCode e = WithWorkspace<T>(n, [&](T* w, int lw, int* info) { Gehrd(*t, n, lo, hi, c, tau, w, lw, info); });
      e != 0)
    return e;
  // H: column j keeps rows 0..j+1; the reflectors below are not part of it.
  std::fill(hc, hc + count, T(0));
  for (int64_t j = 0; j < n; ++j) {
    // For n = 4 the columns keep 2, 3, 4 and 4 rows; the minimum stops the last column from
    // running past its end.
    int64_t rows = std::min<int64_t>(j + 2, n);
    std::memcpy(static_cast<void*>(hc + j * n), c + j * n, size_t(rows) * sizeof(T));
  }
  linalg::TransposeInto(hc, n, n, h);
  if (q == nullptr) return 0;
  // Forms the unitary Q of A = Q H Q^H over the reflectors in c, which is why H has to be
  // extracted first. If this step fails, h has already been written.
  if (ErrorCode e = WithWorkspace<T>(n, [&](T* w, int lw, int* info) { Orghr(*t, n, lo, hi, c, tau, w, lw, info); });
      e != 0)
    return e;
  linalg::TransposeInto(c, n, n, q);
  return 0;
}

// ilo..ihi must be a range of rows and, for the permuting jobs, every entry of
// scale outside it a 1-based row index: dgebak swaps the rows they name.
bool BalanceRecordValid(int32_t job, int32_t n, int32_t ilo, int32_t ihi, const double* scale) {
  if (ilo < 0 || ihi < ilo || ihi >= n) return false;
  if (job != kBalancePermute && job != kBalanceBoth) return true;
  for (int64_t i = 0; i < n; ++i) {
    if (i >= ilo && i <= ihi) continue;
    double k = scale[i];
    // Written as a negated range test so that NaN fails too. With n = 3, 2.0 passes while 0, 2.5
    // and 4 are refused.
    if (!(k >= 1.0 && k <= double(n)) || k != std::floor(k)) return false;
  }
  return true;
}

template <class T>
ErrorCode BackTransform(int32_t job, int32_t side, int32_t n, int32_t ilo, int32_t ihi, const double* scale, int32_t m,
                        const T* v, T* out) {
  if (n < 1 || m < 1) return ErrCountNotPositive;
  if (job < kBalanceNone || job > kBalanceBoth || (side != 0 && side != 1)) return ErrInvalidOption;
  if (!BalanceRecordValid(job, n, ilo, ihi, scale)) return ErrIndexOutOfRange;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int64_t count = int64_t(n) * m;
  linalg::LapackBuffer<T> c(count);
  if (!c.ok()) return ErrOutOfMemory;
  // The m vectors are the columns of the row-major n x m array v; after the transpose each is
  // contiguous, with leading dimension n.
  linalg::TransposeInto(v, n, m, c.data());
  int info = 0;
  Gebak(*t, kBalanceJobLetters[job], side == 1 ? 'L' : 'R', n, ilo + 1, ihi + 1, scale, m, c.data(), &info);
  if (info < 0) return ErrInternal;
  linalg::TransposeInto(c.data(), m, n, out);
  return 0;
}
// scale is filled by LAPACK directly and its permutation entries stay 1-based, as
// BalanceRecordValid expects, while ilo and ihi are shifted to 0-based. The outputs ilo, ihi and
// out are set only on success.
template <class T>
ErrorCode BalanceOf(int32_t job, const T* a, int32_t n, int32_t* ilo, int32_t* ihi, double* scale, T* out) {
  if (n < 1) return ErrCountNotPositive;
  if (job < kBalanceNone || job > kBalanceBoth) return ErrInvalidOption;
  const int64_t count = int64_t(n) * n;
  // gebal refuses NaN with an argument error: report it as what it is.
  if (linalg::HasNonFiniteOf(a, count)) return ErrNotFinite;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  linalg::LapackBuffer<T> c(count);
  if (!c.ok()) return ErrOutOfMemory;
  linalg::TransposeInto(a, n, n, c.data());
  char letter = kBalanceJobLetters[job];
  int nn = n, lo = 0, hi = 0, info = 0;
  if constexpr (linalg::kIsComplex<T>)
    t->zgebal_(&letter, &nn, c.data(), &nn, &lo, &hi, scale, &info, 1);
  else
    t->dgebal_(&letter, &nn, c.data(), &nn, &lo, &hi, scale, &info, 1);
  if (info != 0) return ErrInternal;
  linalg::TransposeInto(c.data(), n, n, out);
  *ilo = lo - 1;
  *ihi = hi - 1;
  return 0;
}
}  // namespace

ErrorCode HessenbergDecomposition(const double* a, int32_t n, int32_t ilo, int32_t ihi, double* h, double* q) {
  return Hessenberg(a, n, ilo, ihi, h, q);
}

ErrorCode HessenbergDecompositionComplex(const Complex* a, int32_t n, int32_t ilo, int32_t ihi, Complex* h,
                                         Complex* q) {
  return Hessenberg(a, n, ilo, ihi, h, q);
}

ErrorCode Balance(int32_t job, const double* a, int32_t n, int32_t* ilo, int32_t* ihi, double* scale, double* out) {
  return BalanceOf(job, a, n, ilo, ihi, scale, out);
}

ErrorCode BalanceComplex(int32_t job, const Complex* a, int32_t n, int32_t* ilo, int32_t* ihi, double* scale,
                         Complex* out) {
  return BalanceOf(job, a, n, ilo, ihi, scale, out);
}

ErrorCode BalanceBackTransform(int32_t job, int32_t side, int32_t n, int32_t ilo, int32_t ihi, const double* scale,
                               int32_t m, const double* v, double* out) {
  return BackTransform(job, side, n, ilo, ihi, scale, m, v, out);
}

ErrorCode BalanceBackTransformComplex(int32_t job, int32_t side, int32_t n, int32_t ilo, int32_t ihi,
                                      const double* scale, int32_t m, const Complex* v, Complex* out) {
  return BackTransform(job, side, n, ilo, ihi, scale, m, v, out);
}

}  // namespace anakit
