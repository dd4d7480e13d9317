// Cholesky factorizations (full and packed), symmetric and Hermitian positive
// definite inverses and solves.
//
// A row-major triangle handed to LAPACK unchanged is the opposite triangle of
// A^T. For a real symmetric A that is A itself; for a Hermitian A it is conj(A),
// which the complex routines account for where it matters (the inverse is
// conj(inv(A)), the factor of conj(A) stored transposed is the factor of A).
#include <cstring>

#include "linalg/dense.hpp"

namespace anakit {

using linalg::Conj;
using linalg::kIsComplex;
using linalg::LowerPackedIndex;
using linalg::HasNonFiniteOf;
using linalg::TransposeInto;

namespace {
// Largest order solved by inline substitution rather than the LAPACK call: below
// it the call and its argument checks cost more than the arithmetic.
constexpr int32_t kInlinePackedSolveReal = 13;
constexpr int32_t kInlinePackedSolveComplex = 39;

template <class T>
ErrorCode SpdInv(T* a, int32_t n, T* out) {
  if (n < 1) return ErrCountNotPositive;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int64_t nn = n;
  linalg::LapackBuffer<T> s(nn * nn, true);
  if (!s.ok()) return ErrOutOfMemory;
  // Row i of the host's upper triangle becomes column i of LAPACK's lower one.
  for (int64_t i = 0; i < nn; ++i)
    std::memcpy(static_cast<void*>(s.data() + i * nn + i), a + i * nn + i, size_t(nn - i) * sizeof(T));
  int info = 0;
  linalg::Potrf(*t, 'L', n, s.data(), &info);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrNotPositiveDefinite;
  linalg::Potri(*t, 'L', n, s.data(), &info);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrMatrixSingular;
  T* target = out != nullptr ? out : a;
  for (int64_t i = 0; i < nn; ++i) {
    target[i * nn + i] = s[i * nn + i];
    for (int64_t j = i + 1; j < nn; ++j) {
      T v = s[i * nn + j];
      target[i * nn + j] = v;
      target[j * nn + i] = Conj(v);
    }
  }
  return 0;
}

template <class T>
ErrorCode Cholesky(T* a, int32_t n, int32_t upper) {
  if (n <= 0) return ErrCountNotPositive;
  if (upper != 0 && upper != 1) return ErrInvalidOption;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  int info = 0;
  linalg::Potrf(*t, upper ? 'L' : 'U', n, a, &info);
  if (info < 0) return ErrInternal;
  const int64_t nn = n;
  for (int64_t i = 0; i < nn; ++i) {
    if (upper)
      std::fill(a + i * nn, a + i * nn + i, T(0));
    else
      std::fill(a + i * nn + i + 1, a + (i + 1) * nn, T(0));
  }
  return info > 0 ? ErrNotPositiveDefinite : 0;
}

template <class T>
ErrorCode PackedFactor(T* packed, int32_t n, T* out) {
  if (n < 1) return ErrCountNotPositive;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int64_t count = int64_t(n) * (int64_t(n) + 1) / 2;
  linalg::LapackBuffer<T> s(count);
  if (!s.ok()) return ErrOutOfMemory;
  std::memcpy(static_cast<void*>(s.data()), packed, size_t(count) * sizeof(T));
  int info = 0;
  linalg::Pptrf(*t, n, s.data(), &info);
  if (info < 0) return ErrInternal;
  if (info > 0) return kIsComplex<T> ? ErrMatrixSingular : ErrNotPositiveDefinite;
  std::memcpy(static_cast<void*>(out != nullptr ? out : packed), s.data(), size_t(count) * sizeof(T));
  return 0;
}

template <class T>
ErrorCode PackedInverse(T* factor, int32_t n) {
  if (n <= 0) return ErrCountNotPositive;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  int info = 0;
  linalg::Pptri(*t, n, factor, &info);
  if (info < 0) return ErrInternal;
  return info > 0 ? ErrNotPositiveDefinite : 0;
}

// A = L L^H: L y = b by columns, then L^H x = y.
template <class T>
void PackedSubstitute(const T* factor, int64_t n, T* x) {
  for (int64_t j = 0; j < n; ++j) {
    const T* column = factor + LowerPackedIndex(j, j, n);
    T xj = x[j] / column[0];
    x[j] = xj;
    for (int64_t k = j + 1; k < n; ++k) x[k] -= column[k - j] * xj;
  }
  for (int64_t j = n - 1; j >= 0; --j) {
    const T* column = factor + LowerPackedIndex(j, j, n);
    T sum = x[j];
    for (int64_t k = j + 1; k < n; ++k) sum -= Conj(column[k - j]) * x[k];
    x[j] = sum / Conj(column[0]);
  }
}

template <class T>
ErrorCode PackedSolve(const T* factor, T* b, int32_t n, T* x) {
  if (n <= 0) return ErrCountNotPositive;
  for (int64_t j = 0; j < n; ++j)
    if (factor[LowerPackedIndex(j, j, n)] == T(0)) return ErrMatrixSingular;
  const int32_t inlineLimit = kIsComplex<T> ? kInlinePackedSolveComplex : kInlinePackedSolveReal;
  const LinalgTable* t = Linalg();
  if (n > inlineLimit && t == nullptr) return ErrInternal;
  T* target = x != nullptr ? x : b;
  if (target != b) std::memmove(static_cast<void*>(target), b, size_t(n) * sizeof(T));
  if (n <= inlineLimit) {
    PackedSubstitute(factor, n, target);
    return 0;
  }
  int info = 0;
  linalg::Pptrs(*t, n, factor, target, &info);
  return info < 0 ? ErrInternal : 0;
}

template <class T>
ErrorCode SpdSolveOf(const T* a, int32_t n, int32_t upper, T* b, int32_t m, T* x) {
  if (n < 1 || m < 1) return ErrCountNotPositive;
  if (upper != 0 && upper != 1) return ErrInvalidOption;
  const int64_t count = int64_t(n) * n, rhs = int64_t(n) * m;
  if (HasNonFiniteOf(a, count) || HasNonFiniteOf(b, rhs)) return ErrNotFinite;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  linalg::LapackBuffer<T> s(count), bs(rhs);
  if (!s.ok() || !bs.ok()) return ErrOutOfMemory;
  char uplo;
  if constexpr (kIsComplex<T>) {
    // A^T is conj(A), not A: transpose so LAPACK's triangle is the host's.
    TransposeInto(a, n, n, s.data());
    uplo = upper ? 'U' : 'L';
  } else {
    std::memcpy(s.data(), a, size_t(count) * sizeof(T));
    uplo = upper ? 'L' : 'U';
  }
  TransposeInto(b, n, m, bs.data());
  int info = 0;
  linalg::Posv(*t, uplo, n, m, s.data(), bs.data(), &info);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrNotPositiveDefinite;
  TransposeInto(bs.data(), m, n, x != nullptr ? x : b);
  return 0;
}
}  // namespace

ErrorCode SpdInverse(double* a, int32_t n, double* out) { return SpdInv(a, n, out); }
ErrorCode SpdInverseComplex(Complex* a, int32_t n, Complex* out) { return SpdInv(a, n, out); }

ErrorCode CholeskyFactor(double* a, int32_t n, int32_t upper) { return Cholesky(a, n, upper); }
ErrorCode CholeskyFactorComplex(Complex* a, int32_t n, int32_t upper) { return Cholesky(a, n, upper); }

ErrorCode PackedCholeskyFactor(double* packed, int32_t n, double* out) { return PackedFactor(packed, n, out); }
ErrorCode PackedCholeskyFactorComplex(Complex* packed, int32_t n, Complex* out) {
  return PackedFactor(packed, n, out);
}

ErrorCode PackedCholeskyInverse(double* factor, int32_t n) { return PackedInverse(factor, n); }
ErrorCode PackedCholeskyInverseComplex(Complex* factor, int32_t n) { return PackedInverse(factor, n); }

ErrorCode PackedCholeskySolve(const double* factor, double* b, int32_t n, double* x) {
  return PackedSolve(factor, b, n, x);
}
ErrorCode PackedCholeskySolveComplex(const Complex* factor, Complex* b, int32_t n, Complex* x) {
  return PackedSolve(factor, b, n, x);
}

ErrorCode SpdSolve(const double* a, int32_t n, int32_t upper, double* b, int32_t m, double* x) {
  return SpdSolveOf(a, n, upper, b, m, x);
}
ErrorCode SpdSolveComplex(const Complex* a, int32_t n, int32_t upper, Complex* b, int32_t m, Complex* x) {
  return SpdSolveOf(a, n, upper, b, m, x);
}
ErrorCode SpdSolveVector(const double* a, int32_t n, int32_t upper, double* b, double* x) {
  return SpdSolveOf(a, n, upper, b, 1, x);
}
ErrorCode SpdSolveVectorComplex(const Complex* a, int32_t n, int32_t upper, Complex* b, Complex* x) {
  return SpdSolveOf(a, n, upper, b, 1, x);
}

}  // namespace anakit
