// Triangular inverses and triangular solves in full and packed storage.
//
// Packed storage is column by column, LAPACK's own packed layout, so packed
// routines hand it over as it is. A full row-major triangle is the opposite
// triangle of the transpose, and inv(T^T) = inv(T)^T, so the full inverse needs no
// layout change either.
#include <cmath>
#include <cstring>

#include "linalg/dense.hpp"

namespace anakit {

using linalg::TransposeInto;

namespace {
bool ValidTriangle(int32_t upper) { return upper == 0 || upper == 1; }

template <class T>
ErrorCode TriangularInv(T* a, int32_t n, int32_t upper, T* out) {
  if (!ValidTriangle(upper)) return ErrInvalidOption;
  if (n < 1) return ErrCountNotPositive;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int64_t count = int64_t(n) * n;
  linalg::LapackBuffer<T> s(count);
  if (!s.ok()) return ErrOutOfMemory;
  std::memcpy(static_cast<void*>(s.data()), a, size_t(count) * sizeof(T));
  int info = 0;
  linalg::Trtri(*t, upper ? 'L' : 'U', n, s.data(), &info);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrMatrixSingular;
  std::memcpy(static_cast<void*>(out != nullptr ? out : a), s.data(), size_t(count) * sizeof(T));
  return 0;
}

// Positions of the diagonal in packed storage: upper packed 0, 2, 5, 9, ...
// (column j ends at its diagonal), lower packed 0, n, 2n-1, ... (column j starts
// there).
int64_t PackedDiagonalIndex(int64_t j, int64_t n, bool upper) {
  return upper ? linalg::UpperPackedIndex(j, j) : linalg::LowerPackedIndex(j, j, n);
}
template <class T>
ErrorCode PackedSolve(const T* packed, int32_t n, T* b, int32_t m, int32_t upper, T* x) {
  if (!ValidTriangle(upper)) return ErrInvalidOption;
  if (n < 1 || m < 1) return ErrCountNotPositive;
  const int64_t count = int64_t(n) * (int64_t(n) + 1) / 2, rhs = int64_t(n) * m;
  if (linalg::HasNonFiniteOf(packed, count) || linalg::HasNonFiniteOf(b, rhs)) return ErrNotFinite;
  double largest = 0.0;
  for (int64_t i = 0; i < count; ++i) largest = std::max(largest, std::abs(packed[i]));
  const double threshold = largest * linalg::kEps;
  for (int64_t j = 0; j < n; ++j)
    if (!(std::abs(packed[PackedDiagonalIndex(j, n, upper)]) > threshold)) return ErrMatrixSingular;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  linalg::LapackBuffer<T> bs(rhs);
  if (!bs.ok()) return ErrOutOfMemory;
  TransposeInto(b, n, m, bs.data());
  char uplo = upper ? 'U' : 'L', trans = 'N', diag = 'N';
  int info = 0, ldb = n;
  if constexpr (linalg::kIsComplex<T>)
    t->ztptrs_(&uplo, &trans, &diag, &n, &m, packed, bs.data(), &ldb, &info, 1, 1, 1);
  else
    t->dtptrs_(&uplo, &trans, &diag, &n, &m, packed, bs.data(), &ldb, &info, 1, 1, 1);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrMatrixSingular;
  TransposeInto(bs.data(), m, n, x != nullptr ? x : b);
  return 0;
}

template <class T>
ErrorCode PackedInverse(T* packed, int32_t n, int32_t upper, T* out) {
  if (!ValidTriangle(upper)) return ErrInvalidOption;
  if (n < 1) return ErrCountNotPositive;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int64_t count = int64_t(n) * (int64_t(n) + 1) / 2;
  linalg::LapackBuffer<T> s(count);
  if (!s.ok()) return ErrOutOfMemory;
  std::memcpy(static_cast<void*>(s.data()), packed, size_t(count) * sizeof(T));
  char uplo = upper ? 'U' : 'L', diag = 'N';
  int info = 0;
  if constexpr (linalg::kIsComplex<T>)
    t->ztptri_(&uplo, &diag, &n, s.data(), &info, 1, 1);
  else
    t->dtptri_(&uplo, &diag, &n, s.data(), &info, 1, 1);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrMatrixSingular;
  std::memcpy(static_cast<void*>(out != nullptr ? out : packed), s.data(), size_t(count) * sizeof(T));
  return 0;
}
}  // namespace

ErrorCode TriangularInverse(double* a, int32_t n, int32_t upper, double* out) {
  return TriangularInv(a, n, upper, out);
}
ErrorCode TriangularInverseComplex(Complex* a, int32_t n, int32_t upper, Complex* out) {
  return TriangularInv(a, n, upper, out);
}

ErrorCode TriangularPackedSolve(const double* packed, int32_t n, double* b, int32_t m, int32_t upper, double* x) {
  return PackedSolve(packed, n, b, m, upper, x);
}
ErrorCode TriangularPackedSolveComplex(const Complex* packed, int32_t n, Complex* b, int32_t m, int32_t upper,
                                       Complex* x) {
  return PackedSolve(packed, n, b, m, upper, x);
}
ErrorCode TriangularPackedSolveVector(const double* packed, double* b, int32_t n, int32_t upper, double* x) {
  return PackedSolve(packed, n, b, 1, upper, x);
}
ErrorCode TriangularPackedSolveVectorComplex(const Complex* packed, Complex* b, int32_t n, int32_t upper,
                                             Complex* x) {
  return PackedSolve(packed, n, b, 1, upper, x);
}
ErrorCode PackedTriangularInverse(double* packed, int32_t n, int32_t upper, double* out) {
  return PackedInverse(packed, n, upper, out);
}
ErrorCode PackedTriangularInverseComplex(Complex* packed, int32_t n, int32_t upper, Complex* out) {
  return PackedInverse(packed, n, upper, out);
}

}  // namespace anakit
