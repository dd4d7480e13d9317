// Determinant, condition number, numerical rank and the positive-definiteness test.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "anakit/linalg_decompositions.hpp"
#include "linalg/dense.hpp"

namespace anakit {

namespace {
// Value put in a floating-point result before the work starts, so a failure in the middle can't be
// mistaken for a computed number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A copy of A with room for n pivots, factored by getrf: the row-major copy is A^T
// to LAPACK, with A's determinant; its inverse, read back row-major, is inv(A).
template <class T>
struct LuCopy {
  // Returning 0 doesn't mean that A is invertible: a positive *info reports an exactly zero pivot,
  // and each caller has to test it before using the factors. The input a is only read; the factors
  // end up in block.
  ErrorCode Factor(const LinalgTable& t, const T* a, int32_t n, int* info) {
    const int64_t count = int64_t(n) * n;
    // One block holds the matrix and, behind it, the pivots, rounded up to whole elements. For n =
    // 3 and double that is 9 + (12 + 7) / 8 = 11 elements.
    if (!block.Allocate(count + linalg::SlotsForInts<T>(n))) return ErrOutOfMemory;
    std::memcpy(static_cast<void*>(block.data()), a, size_t(count) * sizeof(T));
    ipiv = reinterpret_cast<int*>(block.data() + count);
    linalg::Getrf(t, n, block.data(), n, ipiv, info);
    return *info < 0 ? ErrInternal : 0;
  }
  linalg::LapackBuffer<T> block;
  // Points into block, so it is valid only after Factor succeeds and while this object lives;
  // nothing frees it separately.
  int* ipiv = nullptr;
};

// The type picks the cheapest route: diagonal product for triangular input, Cholesky for positive
// definite input, LU otherwise. *det is NaN until a route finishes, so early errors leave NaN
// behind.
template <class T>
ErrorCode DeterminantOf(const T* a, int32_t n, int32_t type, T* det) {
  *det = T(kNaN);
  if (n <= 0) return ErrCountNotPositive;
  // Only the diagonal is read, so elements in the other triangle are neither checked nor used. For
  // n = 3 the indices are 0, 4 and 8.
  if (type == kDeterminantLower || type == kDeterminantUpper) {
    T d = 1.0;
    for (int64_t i = 0; i < n; ++i) d *= a[i * n + i];
    *det = d;
    return 0;
  }
  if (type != kDeterminantGeneral && type != kDeterminantPositiveDefinite) return ErrInvalidOption;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  int info = 0;
  T d = 1.0;
  if (type == kDeterminantGeneral) {
    LuCopy<T> lu;
    if (ErrorCode e = lu.Factor(*t, a, n, &info); e != 0) return e;
    // An exactly zero pivot makes the determinant zero, which is a valid answer here and not an
    // error.
    if (info > 0) {
      *det = T(0.0);
      return 0;
    }
    bool odd = false;
    for (int64_t i = 0; i < n; ++i) {
      d *= lu.block[i * n + i];
      // Pivots are 1-based: ipiv[i] == i + 1 means no interchange at step i, and any other value
      // is one swap that flips the sign. For {{0, 1}, {1, 0}} the pivots are 2, 2, so there is one
      // swap, the diagonal product is 1 and the result is -1.
      if (lu.ipiv[i] != i + 1) odd = !odd;
    }
    *det = odd ? -d : d;
    return 0;
  }
  const int64_t count = int64_t(n) * n;
  linalg::LapackBuffer<T> s(count);
  if (!s.ok()) return ErrOutOfMemory;
  std::memcpy(static_cast<void*>(s.data()), a, size_t(count) * sizeof(T));
  // LAPACK's lower triangle of the row-major copy is the host's upper triangle.
  linalg::Potrf(*t, 'L', n, s.data(), &info);
  if (info < 0) return ErrInternal;
  // The factorization stopped at a leading minor that isn't positive. Unlike the other errors,
  // this one replaces the NaN with 0.
  if (info > 0) {
    *det = T(0.0);
    return ErrNotPositiveDefinite;
  }
  // With A = L * L^H the determinant is the squared diagonal product of L. {{4, 2}, {2, 5}} has
  // the diagonal 2, 2, so d = 4 and the result is 16.
  for (int64_t i = 0; i < n; ++i) d *= s[i * n + i];
  if constexpr (linalg::kIsComplex<T>)
    *det = T(d.real() * d.real() - d.imag() * d.imag(), 0.0);
  else
    *det = d * d;
  return 0;
}

// The condition number after the argument checks.
template <class T>
ErrorCode Condition(const T* a, int32_t m, int32_t n, int32_t type, double* result) {
  *result = kNaN;
  // The two-norm comes from singular values and is the only type that accepts a rectangular
  // matrix.
  if (type == kNormTwo) {
    const int32_t k = std::min(m, n);
    ScratchBuffer<double> s(k);
    if (!s.ok()) return ErrOutOfMemory;
    if (ErrorCode e = linalg::SingularValuesOf(a, m, n, s.data()); e != 0) return e;
    const double largest = s[0], smallest = s[k - 1];
    *result = smallest > std::max(m, n) * largest * linalg::kEps ? largest / smallest : kHugeValue;
    return 0;
  }
  if (m != n) return ErrMatrixNotSquare;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  double normA = 0;
  if (ErrorCode e = linalg::MatrixNormOf(a, n, n, type, &normA); e != 0) return e;
  int info = 0;
  LuCopy<T> lu;
  if (ErrorCode e = lu.Factor(*t, a, n, &info); e != 0) return e;
  // Must be tested before the inversion, because WithWorkspace resets info to 0.
  if (info > 0) {
    *result = kHugeValue;
    return 0;
  }
  // getri overwrites the factors in place, so from here on lu.block holds the inverse. It reads
  // row-major as inv(A), so the norm type needs no swap between rows and columns: for {{1, 2}, {3,
  // 4}} the infinity norms are 7 and 3, giving 21.
  T* inverse = lu.block.data();
  if (ErrorCode e = linalg::WithWorkspace<T>(
          n, &info, [&](T* w, int lw, int* i) { linalg::Getri(*t, n, inverse, n, lu.ipiv, w, lw, i); });
      e != 0)
    return e;
  if (info > 0) {
    *result = kHugeValue;
    return 0;
  }
  double normInverse = 0;
  ErrorCode e = linalg::MatrixNormOf(inverse, n, n, type, &normInverse);
  // An inverse that overflowed: the matrix is singular to working precision.
  if (e == ErrNotFinite) {
    *result = kHugeValue;
    return 0;
  }
  if (e != 0) return e;
  *result = normA * normInverse;
  return 0;
}

// Tests symmetry first, then requires each eigenvalue to be clearly above zero. *result stays 0 on
// a negative answer and on errors after the size check; the return code tells them apart.
template <class T>
ErrorCode PositiveDefinite(const T* a, int32_t n, int32_t* result) {
  if (n < 1) return ErrCountNotPositive;
  *result = 0;
  // Exact symmetry (Hermitian symmetry with a real diagonal). A comparison with
  // NaN passes, so that NaN reaches the eigenvalue routine and is reported there.
  for (int64_t i = 0; i < n; ++i) {
    if constexpr (linalg::kIsComplex<T>) {
      if (a[i * n + i].imag() != 0.0 && !std::isnan(a[i * n + i].imag())) return 0;
    }
    for (int64_t j = i + 1; j < n; ++j) {
      T x = a[i * n + j], y = linalg::Conj(a[j * n + i]);
      // Symmetry is exact, without tolerance: a difference in the last bit gives 0. Pairs with an
      // infinity are let through as well as those with NaN.
      if (x != y && !linalg::HasNonFiniteOf(&x, 1) && !linalg::HasNonFiniteOf(&y, 1)) return 0;
    }
  }
  ScratchBuffer<double> lambda(n);
  if (!lambda.ok()) return ErrOutOfMemory;
  if constexpr (linalg::kIsComplex<T>) {
    linalg::LapackBuffer<Complex> values(n);
    if (!values.ok()) return ErrOutOfMemory;
    // EigenvaluesComplex does not write a without vectors.
    if (ErrorCode e = EigenvaluesComplex(const_cast<Complex*>(a), n, 1, 0, values.data(), nullptr); e != 0) return e;
    for (int64_t j = 0; j < n; ++j) lambda[j] = values[j].real();
  } else {
    if (ErrorCode e = SymmetricEigen(const_cast<double*>(a), n, 0, lambda.data(), nullptr); e != 0) return e;
  }
  // Taking both ends gives the largest magnitude only if the eigenvalues arrive sorted; either
  // direction works.
  const double r = std::max(std::fabs(lambda[0]), std::fabs(lambda[n - 1]));
  // The bound is relative to r, so scaling the matrix doesn't change the answer. Values 1 and 3
  // pass, -1 and 3 fail, and the zero matrix fails because 0 <= 0.
  for (int64_t j = 0; j < n; ++j)
    if (lambda[j] <= linalg::kEps * r) return 0;
  *result = 1;
  return 0;
}
// Counts the singular values above the tolerance; *rank stays -1 on every error.
template <class T>
ErrorCode Rank(const T* a, int32_t m, int32_t n, double tolerance, int32_t* rank) {
  *rank = -1;
  if (m <= 0 || n <= 0) return ErrCountNotPositive;
  const int32_t k = std::min(m, n);
  ScratchBuffer<double> s(k);
  if (!s.ok()) return ErrOutOfMemory;
  if (ErrorCode e = linalg::SingularValuesOf(a, m, n, s.data()); e != 0) return e;
  // Written as a negation so that NaN, like a negative tolerance, selects the default. For a 3 x 2
  // matrix with s = {5, 0} it is about 3.3e-15 and the rank is 1. A tolerance of 0 is kept and
  // counts every nonzero value.
  if (!(tolerance >= 0)) tolerance = linalg::kEps * s[0] * std::max(m, n);
  int32_t r = 0;
  for (int64_t i = 0; i < k; ++i) r += s[i] > tolerance;
  *rank = r;
  return 0;
}
}  // namespace

ErrorCode Determinant(const double* a, int32_t n, int32_t type, double* det) { return DeterminantOf(a, n, type, det); }

ErrorCode DeterminantComplex(const Complex* a, int32_t n, int32_t type, Complex* det) {
  *det = Complex(kNaN, kNaN);
  return DeterminantOf(a, n, type, det);
}

ErrorCode ConditionNumber(const double* a, int32_t m, int32_t n, int32_t type, double* result) {
  if (m < 1 || n < 1) return ErrCountNotPositive;
  // The range test relies on the norm constants being consecutive from kNormTwo to kNormInfinity.
  if (type < kNormTwo || type > kNormInfinity) return ErrInvalidOption;
  // The product is formed in 64 bits, since m * n can exceed int32_t.
  if (HasNonFinite(a, int64_t(m) * n)) return ErrNotFinite;
  return Condition(a, m, n, type, result);
}

ErrorCode ConditionNumberComplex(const Complex* a, int32_t m, int32_t n, int32_t type, double* result) {
  if (m < 1 || n < 1) return ErrCountNotPositive;
  // Values are tested before the type here, the reverse of ConditionNumber: input with both faults
  // gives ErrNotFinite here and ErrInvalidOption there.
  if (HasNonFiniteComplex(a, int64_t(m) * n)) return ErrNotFinite;
  if (type < kNormTwo || type > kNormInfinity) return ErrInvalidOption;
  return Condition(a, m, n, type, result);
}

ErrorCode MatrixRank(const double* a, int32_t m, int32_t n, double tolerance, int32_t* rank) {
  return Rank(a, m, n, tolerance, rank);
}
ErrorCode MatrixRankComplex(const Complex* a, int32_t m, int32_t n, double tolerance, int32_t* rank) {
  return Rank(a, m, n, tolerance, rank);
}

ErrorCode IsPositiveDefinite(const double* a, int32_t n, int32_t* result) { return PositiveDefinite(a, n, result); }

ErrorCode IsPositiveDefiniteComplex(const Complex* a, int32_t n, int32_t* result) {
  return PositiveDefinite(a, n, result);
}

}  // namespace anakit
