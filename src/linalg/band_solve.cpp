// Banded linear systems by LU with partial pivoting.
#include <cstring>

#include "linalg/dense.hpp"

namespace anakit {

namespace {
template <class T>
ErrorCode Band(const T* band, int32_t n, int32_t kl, int32_t ku, T* b, int32_t m) {
  if (n < 1 || m < 1) return ErrCountNotPositive;
  if (kl < 0 || ku < 0 || int64_t(n) < int64_t(kl) + ku + 1) return ErrSizeOutOfRange;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  // LAPACK's band array has kl extra rows on top for the fill-in of the pivoting;
  // host row r goes to row kl + r of the same column.
  const int64_t bandRows = int64_t(kl) + ku + 1, ldab = bandRows + kl, nn = n;
  linalg::LapackBuffer<T> ab(ldab * nn, true), bs(m > 1 ? nn * m : 0);
  ScratchBuffer<int> ipiv(n);
  if (!ab.ok() || !ipiv.ok() || (m > 1 && !bs.ok())) return ErrOutOfMemory;
  for (int64_t r = 0; r < bandRows; ++r)
    for (int64_t j = 0; j < nn; ++j) {
      int64_t i = j + r - ku;  // the matrix row this band element belongs to
      if (i >= 0 && i < nn) ab[j * ldab + kl + r] = band[r * nn + j];
    }
  T* column = b;
  if (m > 1) {
    linalg::TransposeInto(b, n, m, bs.data());
    column = bs.data();
  }
  int info = 0;
  linalg::Gbsv(*t, n, kl, ku, m, ab.data(), int(ldab), ipiv.data(), column, &info);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrMatrixSingular;
  if (m > 1) linalg::TransposeInto(bs.data(), m, n, b);
  return 0;
}
}  // namespace

ErrorCode BandSolve(const double* band, int32_t n, int32_t kl, int32_t ku, double* b, int32_t m) {
  return Band(band, n, kl, ku, b, m);
}
ErrorCode BandSolveComplex(const Complex* band, int32_t n, int32_t kl, int32_t ku, Complex* b, int32_t m) {
  return Band(band, n, kl, ku, b, m);
}

}  // namespace anakit
