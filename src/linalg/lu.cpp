// LU factorization, inverses and general linear systems.
//
// LAPACK reads column-major storage: a row-major array handed over unchanged is
// the transpose. The general inverse uses that directly (inv(A^T) = inv(A)^T, no
// conjugation, so the complex twin is the same); the factorization and the solves
// transpose.
#include <cstring>
#include <utility>

#include "linalg/dense.hpp"

namespace anakit {

using linalg::TransposeInto;

namespace {
// Leading dimension of the LU scratch, a multiple of 16 doubles so that columns of
// power-of-two orders do not fall on the same cache sets.
int64_t PaddedLeadingDimension(int32_t n) { return (int64_t(n) + 15) / 16 * 16; }

bool PivotsInRange(const int32_t* pivots, int32_t n) {
  for (int32_t j = 0; j < n; ++j)
    if (pivots[j] < 0 || pivots[j] >= n) return false;
  return true;
}

template <class T>
bool UpperDiagonalHasZero(const T* lu, int32_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (lu[i * n + i] == T(0)) return true;
  return false;
}

// Up to this order getri runs its unblocked code (the block size LAPACK reports is
// larger), for which n elements of workspace are enough: no query is needed.
constexpr int32_t kUnblockedInverseOrder = 64;

// getri on a factored a whose scratch block has n spare elements at spare; info
// as LAPACK reports it.
template <class T>
ErrorCode InvertFactored(const LinalgTable& t, int32_t n, T* a, const int* ipiv, T* spare, int* info) {
  if (n <= kUnblockedInverseOrder) {
    linalg::Getri(t, n, a, n, ipiv, spare, n, info);
    return *info < 0 ? ErrInternal : 0;
  }
  T query{};
  linalg::Getri(t, n, a, n, ipiv, &query, -1, info);
  if (*info < 0) return ErrInternal;
  int lwork = linalg::WorkspaceSize(query, n);
  linalg::LapackBuffer<T> work(lwork);
  if (!work.ok()) return ErrOutOfMemory;
  linalg::Getri(t, n, a, n, ipiv, work.data(), lwork, info);
  return *info < 0 ? ErrInternal : 0;
}

// One block for an inverse: the n x n matrix, n spare elements of workspace and
// the pivots.
template <class T>
struct InverseScratch {
  bool Take(int32_t n) {
    const int64_t count = int64_t(n) * n;
    if (!block.Allocate(count + n + linalg::SlotsForInts<T>(n))) return false;
    matrix = block.data();
    spare = matrix + count;
    ipiv = reinterpret_cast<int*>(spare + n);
    return true;
  }
  linalg::LapackBuffer<T> block;
  T* matrix = nullptr;
  T* spare = nullptr;
  int* ipiv = nullptr;
};

template <class T>
ErrorCode Inverse(T* a, int32_t n, T* out) {
  if (n < 1) return ErrCountNotPositive;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int64_t count = int64_t(n) * n;
  InverseScratch<T> s;
  if (!s.Take(n)) return ErrOutOfMemory;
  std::memcpy(static_cast<void*>(s.matrix), a, size_t(count) * sizeof(T));
  int info = 0;
  linalg::Getrf(*t, n, s.matrix, n, s.ipiv, &info);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrMatrixSingular;
  if (ErrorCode e = InvertFactored(*t, n, s.matrix, s.ipiv, s.spare, &info); e != 0) return e;
  if (info > 0) return ErrMatrixSingular;
  std::memcpy(static_cast<void*>(out != nullptr ? out : a), s.matrix, size_t(count) * sizeof(T));
  return 0;
}

// A X = B with B n x m row-major; the result in x (or b).
template <class T>
ErrorCode Solve(const T* a, int32_t n, T* b, int32_t m, T* x) {
  if (n < 1 || m < 1) return ErrCountNotPositive;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int64_t count = int64_t(n) * n, rhs = m > 1 ? int64_t(n) * m : 0;
  // The matrix, the right-hand sides when there are several, the pivots.
  linalg::LapackBuffer<T> s(count + rhs + linalg::SlotsForInts<T>(n));
  if (!s.ok()) return ErrOutOfMemory;
  T* bs = s.data() + count;
  int* ipiv = reinterpret_cast<int*>(bs + rhs);
  TransposeInto(a, n, n, s.data());
  T* target = x != nullptr ? x : b;
  T* column = target;
  if (m > 1) {
    TransposeInto(b, n, m, bs);
    column = bs;
  } else if (x != nullptr && x != b) {
    std::memmove(static_cast<void*>(x), b, size_t(n) * sizeof(T));
  }
  int info = 0;
  linalg::Gesv(*t, n, m, s.data(), ipiv, column, &info);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrMatrixSingular;
  if (m > 1) TransposeInto(bs, m, n, target);
  return 0;
}
template <class T>
ErrorCode Decompose(T* a, int32_t n, int32_t* pivots, int32_t* sign) {
  if (n < 1) return ErrCountNotPositive;
  *sign = 0;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  const int64_t ld = PaddedLeadingDimension(n);
  linalg::LapackBuffer<T> lu(ld * n);
  ScratchBuffer<int> ipiv(n);
  if (!lu.ok() || !ipiv.ok()) return ErrOutOfMemory;
  TransposeInto(a, n, n, lu.data(), n, ld);
  int info = 0, ldi = int(ld);
  linalg::Getrf(*t, n, lu.data(), ldi, ipiv.data(), &info);
  if (info < 0) return ErrInternal;
  TransposeInto(lu.data(), n, n, a, ld, n);
  int32_t odd = 0;
  for (int32_t j = 0; j < n; ++j) {
    pivots[j] = ipiv[j] - 1;
    if (pivots[j] != j) odd ^= 1;
  }
  *sign = odd;
  return info > 0 ? WarnSingularFactor : 0;
}

template <class T>
ErrorCode InverseFromLu(T* lu, const int32_t* pivots, int32_t n, T* out) {
  if (n < 1) return ErrCountNotPositive;
  if (!PivotsInRange(pivots, n)) return ErrIndexOutOfRange;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  InverseScratch<T> s;
  if (!s.Take(n)) return ErrOutOfMemory;
  TransposeInto(lu, n, n, s.matrix);
  for (int32_t j = 0; j < n; ++j) s.ipiv[j] = pivots[j] + 1;
  int info = 0;
  if (ErrorCode e = InvertFactored(*t, n, s.matrix, s.ipiv, s.spare, &info); e != 0) return e;
  // A singular U still gives its (meaningless) result back.
  TransposeInto(s.matrix, n, n, out != nullptr ? out : lu);
  return info > 0 ? ErrMatrixSingular : 0;
}

template <class T>
ErrorCode ForwardSolve(const T* lu, const T* b, int32_t n, T* x, const int32_t* pivots) {
  if (n < 1) return ErrCountNotPositive;
  if (!PivotsInRange(pivots, n)) return ErrIndexOutOfRange;
  if (x != b) std::memmove(static_cast<void*>(x), b, size_t(n) * sizeof(T));
  for (int32_t j = 0; j < n; ++j) std::swap(x[j], x[pivots[j]]);
  for (int64_t i = 1; i < n; ++i) {
    const T* row = lu + i * n;
    T sum = x[i];
    for (int64_t j = 0; j < i; ++j) sum -= row[j] * x[j];
    x[i] = sum;
  }
  return 0;
}

template <class T>
ErrorCode BackSolve(const T* lu, const T* b, int32_t n, T* x) {
  if (n < 1) return ErrCountNotPositive;
  if (UpperDiagonalHasZero(lu, n)) return ErrMatrixSingular;
  if (x != b) std::memmove(static_cast<void*>(x), b, size_t(n) * sizeof(T));
  for (int64_t i = int64_t(n) - 1; i >= 0; --i) {
    const T* row = lu + i * n;
    T sum = x[i];
    for (int64_t j = i + 1; j < n; ++j) sum -= row[j] * x[j];
    x[i] = sum / row[i];
  }
  return 0;
}

template <class T>
ErrorCode SolveFromLu(const T* lu, const int32_t* pivots, T* b, int32_t n, T* x) {
  if (n < 1) return ErrCountNotPositive;
  if (!PivotsInRange(pivots, n)) return ErrIndexOutOfRange;
  if (UpperDiagonalHasZero(lu, n)) return ErrMatrixSingular;
  T* target = x != nullptr ? x : b;
  if (ErrorCode e = ForwardSolve(lu, b, n, target, pivots); e != 0) return e;
  return BackSolve(lu, target, n, target);
}
}  // namespace

ErrorCode LuDecomposition(double* a, int32_t n, int32_t* pivots, int32_t* sign) {
  return Decompose(a, n, pivots, sign);
}
ErrorCode LuDecompositionComplex(Complex* a, int32_t n, int32_t* pivots, int32_t* sign) {
  return Decompose(a, n, pivots, sign);
}
ErrorCode LuInverse(double* lu, const int32_t* pivots, int32_t n, double* out) {
  return InverseFromLu(lu, pivots, n, out);
}
ErrorCode LuInverseComplex(Complex* lu, const int32_t* pivots, int32_t n, Complex* out) {
  return InverseFromLu(lu, pivots, n, out);
}
ErrorCode LuForwardSolve(const double* lu, const double* b, int32_t n, double* x, const int32_t* pivots) {
  return ForwardSolve(lu, b, n, x, pivots);
}
ErrorCode LuBackSolve(const double* lu, const double* b, int32_t n, double* x) { return BackSolve(lu, b, n, x); }
ErrorCode LuSolve(const double* lu, const int32_t* pivots, double* b, int32_t n, double* x) {
  return SolveFromLu(lu, pivots, b, n, x);
}
ErrorCode LuSolveComplex(const Complex* lu, const int32_t* pivots, Complex* b, int32_t n, Complex* x) {
  return SolveFromLu(lu, pivots, b, n, x);
}

ErrorCode MatrixInverse(double* a, int32_t n, double* out) { return Inverse(a, n, out); }
ErrorCode MatrixInverseComplex(Complex* a, int32_t n, Complex* out) { return Inverse(a, n, out); }

ErrorCode LinearSolve(const double* a, int32_t n, double* b, double* x) { return Solve(a, n, b, 1, x); }
ErrorCode LinearSolveComplex(const Complex* a, int32_t n, Complex* b, Complex* x) { return Solve(a, n, b, 1, x); }
ErrorCode LinearSolveMatrix(const double* a, int32_t n, double* b, int32_t m, double* x) {
  return Solve(a, n, b, m, x);
}
ErrorCode LinearSolveMatrixComplex(const Complex* a, int32_t n, Complex* b, int32_t m, Complex* x) {
  return Solve(a, n, b, m, x);
}

}  // namespace anakit
