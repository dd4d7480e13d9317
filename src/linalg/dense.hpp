// Shared pieces of the dense linear-algebra routines: layout changes between
// row-major and column-major storage, overlap tests, packed-storage indexing and
// type-generic wrappers over the BLAS/LAPACK table, so a real routine and its
// complex twin are one template.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>

#include "anakit/linalg.hpp"
#include "anakit/linalg_decompositions.hpp"
#include "host/linalg_table.hpp"
#include "host/scratch.hpp"

namespace anakit::linalg {

inline constexpr double kEps = std::numeric_limits<double>::epsilon();

template <class T>
inline constexpr bool kIsComplex = false;
template <>
inline constexpr bool kIsComplex<Complex> = true;

// Scratch for memory that LAPACK sees. OpenBLAS 0.3.21's untransposed complex
// gemv kernel (x86-64, Haswell and later) loads x[n*incx], one stride past the
// last element of x, when m % 4 == 2; the value is not used, but LAPACK hands it
// rows of matrices and of its workspace as x, so the load can land up to one
// leading dimension past the buffer and fault on an unmapped page. A complex
// buffer therefore carries as many spare elements as it holds: no stride within
// a buffer exceeds its length. The spare pages are never touched.
template <class T>
class LapackBuffer : public ScratchBuffer<T> {
 public:
  LapackBuffer() = default;
  explicit LapackBuffer(int64_t count, bool zeroed = false) { Allocate(count, zeroed); }
  bool Allocate(int64_t count, bool zeroed = false) {
    return ScratchBuffer<T>::Allocate(count, zeroed, kIsComplex<T> ? count + 1 : 0);
  }
};

inline double Conj(double x) { return x; }
inline Complex Conj(const Complex& z) { return std::conj(z); }

// Tile edge of the blocked transpose: a 32 x 32 tile of complex values is 16 KiB,
// so a source and a destination tile stay in L1.
inline constexpr int64_t kTransposeTile = 32;

// dst (cols x rows) = transpose of src (rows x cols), element (i, j) of src at
// i*ldSrc + j and written to j*ldDst + i; the two must not overlap.
template <class T>
void TransposeInto(const T* src, int64_t rows, int64_t cols, T* dst, int64_t ldSrc, int64_t ldDst) {
  for (int64_t i0 = 0; i0 < rows; i0 += kTransposeTile) {
    int64_t i1 = std::min(rows, i0 + kTransposeTile);
    for (int64_t j0 = 0; j0 < cols; j0 += kTransposeTile) {
      int64_t j1 = std::min(cols, j0 + kTransposeTile);
      for (int64_t i = i0; i < i1; ++i)
        for (int64_t j = j0; j < j1; ++j) dst[j * ldDst + i] = src[i * ldSrc + j];
    }
  }
}
template <class T>
void TransposeInto(const T* src, int64_t rows, int64_t cols, T* dst) {
  if (rows == 1 || cols == 1) {
    std::memcpy(static_cast<void*>(dst), src, size_t(rows * cols) * sizeof(T));
    return;
  }
  TransposeInto(src, rows, cols, dst, cols, rows);
}

// True when the byte ranges of a[0..na) and b[0..nb) share memory.
template <class T, class U>
bool Overlaps(const T* a, int64_t na, const U* b, int64_t nb) {
  auto a0 = reinterpret_cast<uintptr_t>(a), b0 = reinterpret_cast<uintptr_t>(b);
  return a0 < b0 + uintptr_t(nb) * sizeof(U) && b0 < a0 + uintptr_t(na) * sizeof(T);
}

// Index of (i, j), i >= j, in lower packed storage of order n.
inline int64_t LowerPackedIndex(int64_t i, int64_t j, int64_t n) { return j * (2 * n - j + 1) / 2 + (i - j); }
// Index of (i, j), i <= j, in upper packed storage.
inline int64_t UpperPackedIndex(int64_t i, int64_t j) { return j * (j + 1) / 2 + i; }

template <class T>
bool HasNonFiniteOf(const T* values, int64_t n) {
  if constexpr (kIsComplex<T>)
    return HasNonFiniteComplex(values, n) != 0;
  else
    return HasNonFinite(values, n) != 0;
}

// Real and complex twins by overload.
inline ErrorCode SingularValuesOf(const double* a, int32_t m, int32_t n, double* s) {
  return SingularValues(a, m, n, s);
}
inline ErrorCode SingularValuesOf(const Complex* a, int32_t m, int32_t n, double* s) {
  return SingularValuesComplex(a, m, n, s);
}
inline ErrorCode MatrixNormOf(const double* a, int32_t m, int32_t n, int32_t type, double* r) {
  return MatrixNorm(a, m, n, type, r);
}
inline ErrorCode MatrixNormOf(const Complex* a, int32_t m, int32_t n, int32_t type, double* r) {
  return MatrixNormComplex(a, m, n, type, r);
}

// ---- LAPACK by element type; character arguments pass their hidden length 1 ----
// A status of LAPACK's argument check (info < 0) cannot happen with the arguments
// the routines build; it is reported as ErrInternal all the same.
using Lt = LinalgTable;

inline void Getrf(const Lt& t, int n, double* a, int lda, int* ipiv, int* info) {
  t.dgetrf_(&n, &n, a, &lda, ipiv, info);
}
inline void Getrf(const Lt& t, int n, Complex* a, int lda, int* ipiv, int* info) {
  t.zgetrf_(&n, &n, a, &lda, ipiv, info);
}
inline void Getri(const Lt& t, int n, double* a, int lda, const int* ipiv, double* work, int lwork, int* info) {
  t.dgetri_(&n, a, &lda, ipiv, work, &lwork, info);
}
inline void Getri(const Lt& t, int n, Complex* a, int lda, const int* ipiv, Complex* work, int lwork, int* info) {
  t.zgetri_(&n, a, &lda, ipiv, work, &lwork, info);
}
inline void Gesv(const Lt& t, int n, int nrhs, double* a, int* ipiv, double* b, int* info) {
  t.dgesv_(&n, &nrhs, a, &n, ipiv, b, &n, info);
}
inline void Gesv(const Lt& t, int n, int nrhs, Complex* a, int* ipiv, Complex* b, int* info) {
  t.zgesv_(&n, &nrhs, a, &n, ipiv, b, &n, info);
}
inline void Potrf(const Lt& t, char uplo, int n, double* a, int* info) { t.dpotrf_(&uplo, &n, a, &n, info, 1); }
inline void Potrf(const Lt& t, char uplo, int n, Complex* a, int* info) { t.zpotrf_(&uplo, &n, a, &n, info, 1); }
inline void Potri(const Lt& t, char uplo, int n, double* a, int* info) { t.dpotri_(&uplo, &n, a, &n, info, 1); }
inline void Potri(const Lt& t, char uplo, int n, Complex* a, int* info) { t.zpotri_(&uplo, &n, a, &n, info, 1); }
inline void Posv(const Lt& t, char uplo, int n, int nrhs, double* a, double* b, int* info) {
  t.dposv_(&uplo, &n, &nrhs, a, &n, b, &n, info, 1);
}
inline void Posv(const Lt& t, char uplo, int n, int nrhs, Complex* a, Complex* b, int* info) {
  t.zposv_(&uplo, &n, &nrhs, a, &n, b, &n, info, 1);
}
inline void Trtri(const Lt& t, char uplo, int n, double* a, int* info) {
  char diag = 'N';
  t.dtrtri_(&uplo, &diag, &n, a, &n, info, 1, 1);
}
inline void Trtri(const Lt& t, char uplo, int n, Complex* a, int* info) {
  char diag = 'N';
  t.ztrtri_(&uplo, &diag, &n, a, &n, info, 1, 1);
}
inline void Pptrf(const Lt& t, int n, double* ap, int* info) {
  char uplo = 'L';
  t.dpptrf_(&uplo, &n, ap, info, 1);
}
inline void Pptrf(const Lt& t, int n, Complex* ap, int* info) {
  char uplo = 'L';
  t.zpptrf_(&uplo, &n, ap, info, 1);
}
inline void Pptri(const Lt& t, int n, double* ap, int* info) {
  char uplo = 'L';
  t.dpptri_(&uplo, &n, ap, info, 1);
}
inline void Pptri(const Lt& t, int n, Complex* ap, int* info) {
  char uplo = 'L';
  t.zpptri_(&uplo, &n, ap, info, 1);
}
inline void Pptrs(const Lt& t, int n, const double* ap, double* b, int* info) {
  char uplo = 'L';
  int nrhs = 1;
  t.dpptrs_(&uplo, &n, &nrhs, ap, b, &n, info, 1);
}
inline void Pptrs(const Lt& t, int n, const Complex* ap, Complex* b, int* info) {
  char uplo = 'L';
  int nrhs = 1;
  t.zpptrs_(&uplo, &n, &nrhs, ap, b, &n, info, 1);
}
inline void Gbsv(const Lt& t, int n, int kl, int ku, int nrhs, double* ab, int ldab, int* ipiv, double* b,
                 int* info) {
  t.dgbsv_(&n, &kl, &ku, &nrhs, ab, &ldab, ipiv, b, &n, info);
}
inline void Gbsv(const Lt& t, int n, int kl, int ku, int nrhs, Complex* ab, int ldab, int* ipiv, Complex* b,
                 int* info) {
  t.zgbsv_(&n, &kl, &ku, &nrhs, ab, &ldab, ipiv, b, &n, info);
}

// Elements of T that hold count ints, for carving pivot vectors out of one scratch
// block: at small orders an allocation costs as much as the arithmetic.
template <class T>
int64_t SlotsForInts(int64_t count) {
  return (count * int64_t(sizeof(int)) + int64_t(sizeof(T)) - 1) / int64_t(sizeof(T));
}

// dgesdd of the row-major m x n matrix a handed over as the column-major n x m
// matrix c (destroyed): a workspace query, then the decomposition with jobz N, S
// or A. LAPACK's U (n x k or n x n, leading dimension ldu) is V^T of a read
// row-major, its V^T (leading dimension ldvt) is U of a in row-major order.
ErrorCode RunGesdd(const LinalgTable& t, char jobz, int32_t m, int32_t n, double* c, double* s, double* uc, int ldu,
                   double* vtc, int ldvt);

// The workspace size LAPACK reports in the first work element, at least minimum.
inline int WorkspaceSize(double first, int minimum) {
  double w = std::floor(first);
  if (!(w >= minimum)) return minimum;
  return w < double(std::numeric_limits<int>::max()) ? int(w) : std::numeric_limits<int>::max();
}
inline int WorkspaceSize(const Complex& first, int minimum) { return WorkspaceSize(first.real(), minimum); }

// A LAPACK call f(work, lwork, info) made twice: the workspace query, then the call
// with the size reported (at least minimum). ErrInternal for an argument error,
// ErrOutOfMemory, else 0 with a positive *info left to the caller.
template <class T, class F>
ErrorCode WithWorkspace(int minimum, int* info, F f) {
  T query{};
  *info = 0;
  f(&query, -1, info);
  if (*info < 0) return ErrInternal;
  const int lwork = WorkspaceSize(query, minimum);
  LapackBuffer<T> work(lwork);
  if (!work.ok()) return ErrOutOfMemory;
  f(work.data(), lwork, info);
  return *info < 0 ? ErrInternal : 0;
}

}  // namespace anakit::linalg
