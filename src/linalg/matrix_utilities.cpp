// Copies, transposition, products, packed storage and structured matrices.
#include <cmath>
#include <cstring>

#include "linalg/dense.hpp"

namespace anakit {

using linalg::Overlaps;

namespace {
constexpr uint64_t kExponentMask = 0x7ff0000000000000ull;

// The exponent field all ones is NaN or an infinity, whatever the compiler assumes
// about floating point.
bool AnyExponentAllOnes(const double* values, int64_t count) {
  // Blocks of 256 so a long finite array is scanned without a branch per element
  // and a non-finite value near the start ends the scan early.
  constexpr int64_t kBlock = 256;
  for (int64_t i0 = 0; i0 < count; i0 += kBlock) {
    int64_t i1 = std::min(count, i0 + kBlock);
    uint64_t found = 0;
    for (int64_t i = i0; i < i1; ++i) {
      uint64_t bits;
      std::memcpy(&bits, values + i, sizeof bits);
      found |= uint64_t((bits & kExponentMask) == kExponentMask);
    }
    if (found) return true;
  }
  return false;
}

template <class T>
ErrorCode Transpose(T* data, int32_t rows, int32_t cols, T* out) {
  if (rows < 1 || cols <= 0) return ErrCountNotPositive;
  int64_t count = int64_t(rows) * cols;
  if (out != nullptr && !Overlaps(data, count, out, count)) {
    linalg::TransposeInto(data, rows, cols, out);
    return 0;
  }
  // In place: data is overwritten only once the transpose is complete.
  if (rows == 1 || cols == 1) {
    if (out != nullptr && out != data) std::memmove(static_cast<void*>(out), data, size_t(count) * sizeof(T));
    return 0;
  }
  ScratchBuffer<T> buffer(count);
  if (!buffer.ok()) return ErrOutOfMemory;
  linalg::TransposeInto(data, rows, cols, buffer.data());
  std::memcpy(static_cast<void*>(out != nullptr ? out : data), buffer.data(), size_t(count) * sizeof(T));
  return 0;
}

template <class T>
ErrorCode Multiply(const T* a, const T* b, int32_t m, int32_t k, int32_t n, T* c) {
  if (m < 1 || n < 1 || k < 1) return ErrCountNotPositive;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  int64_t cCount = int64_t(m) * n;
  bool aliased = Overlaps(c, cCount, a, int64_t(m) * k) || Overlaps(c, cCount, b, int64_t(k) * n);
  linalg::LapackBuffer<T> buffer;
  T* target = c;
  if (aliased) {
    if (!buffer.Allocate(cCount)) return ErrOutOfMemory;
    target = buffer.data();
  }
  if constexpr (linalg::kIsComplex<T>) {
    const Complex one(1.0, 0.0), zero(0.0, 0.0);
    t->cblas_zgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, &one, a, k, b, n, &zero, target, n);
  } else {
    t->cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, 1.0, a, k, b, n, 0.0, target, n);
  }
  if (aliased) std::memcpy(static_cast<void*>(c), target, size_t(cCount) * sizeof(T));
  return 0;
}

template <class T>
ErrorCode Unpack(const T* packed, int32_t n, int32_t type, T* a) {
  if (n <= 0) return ErrCountNotPositive;
  if (type < 0 || type > 2) return ErrInvalidOption;
  const int64_t nn = n;
  const T* p = packed;
  switch (type) {
    case kPackLower:
      for (int64_t j = 0; j < nn; ++j) {
        for (int64_t i = j; i < nn; ++i) a[i * nn + j] = *p++;
        for (int64_t c = j + 1; c < nn; ++c) a[j * nn + c] = T(0);
      }
      break;
    case kPackUpper:
      std::fill(a, a + nn * nn, T(0));
      for (int64_t j = 0; j < nn; ++j)
        for (int64_t i = 0; i <= j; ++i) a[i * nn + j] = *p++;
      break;
    default:
      // Column i of the lower triangle is row i of the upper one (conjugated for a
      // Hermitian matrix); the diagonal is kept as stored.
      for (int64_t i = 0; i < nn; ++i) {
        a[i * nn + i] = *p++;
        for (int64_t k = i + 1; k < nn; ++k, ++p) {
          a[k * nn + i] = *p;
          a[i * nn + k] = linalg::Conj(*p);
        }
      }
      break;
  }
  return 0;
}
template <class T>
ErrorCode MatrixVector(const T* a, int32_t m, int32_t n, const T* x, T* y) {
  if (n <= 0 || m <= 0) return ErrCountNotPositive;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  bool aliased = Overlaps(y, m, a, int64_t(m) * n) || Overlaps(y, m, x, n);
  linalg::LapackBuffer<T> buffer;
  T* target = y;
  if (aliased) {
    if (!buffer.Allocate(m)) return ErrOutOfMemory;
    target = buffer.data();
  }
  if constexpr (linalg::kIsComplex<T>) {
    const Complex one(1.0, 0.0), zero(0.0, 0.0);
    t->cblas_zgemv(CblasRowMajor, CblasNoTrans, m, n, &one, a, n, x, 1, &zero, target, 1);
  } else {
    t->cblas_dgemv(CblasRowMajor, CblasNoTrans, m, n, 1.0, a, n, x, 1, 0.0, target, 1);
  }
  if (aliased) std::memcpy(static_cast<void*>(y), target, size_t(m) * sizeof(T));
  return 0;
}

// Plain products x[i] y[j], no conjugation.
template <class T>
ErrorCode Outer(const T* x, int32_t m, const T* y, int32_t n, T* out) {
  if (m < 1 || n < 1) return ErrCountNotPositive;
  int64_t count = int64_t(m) * n;
  linalg::LapackBuffer<T> xCopy, yCopy;
  if (Overlaps(out, count, x, m)) {
    if (!xCopy.Allocate(m)) return ErrOutOfMemory;
    std::memcpy(static_cast<void*>(xCopy.data()), x, size_t(m) * sizeof(T));
    x = xCopy.data();
  }
  if (Overlaps(out, count, y, n)) {
    if (!yCopy.Allocate(n)) return ErrOutOfMemory;
    std::memcpy(static_cast<void*>(yCopy.data()), y, size_t(n) * sizeof(T));
    y = yCopy.data();
  }
  for (int64_t i = 0; i < m; ++i) {
    T xi = x[i];
    T* row = out + i * n;
    for (int64_t j = 0; j < n; ++j) row[j] = xi * y[j];
  }
  return 0;
}
template <class T>
ErrorCode Trace(const T* a, int32_t rows, int32_t cols, T* result) {
  if (rows <= 0 || cols <= 0) return ErrCountNotPositive;
  int64_t k = std::min(rows, cols);
  T sum = T(0);
  for (int64_t i = 0; i < k; ++i) sum += a[i * (int64_t(cols) + 1)];
  *result = sum;
  return 0;
}

template <class T>
ErrorCode Pack(const T* a, int32_t n, int32_t type, T* packed) {
  if (n < 1) return ErrCountNotPositive;
  if (type < 0 || type > 2) return ErrInvalidOption;
  const int64_t nn = n;
  T* p = packed;
  if (type == kPackUpper) {
    for (int64_t j = 0; j < nn; ++j)
      for (int64_t i = 0; i <= j; ++i) *p++ = a[i * nn + j];
  } else {
    for (int64_t j = 0; j < nn; ++j)
      for (int64_t i = j; i < nn; ++i) *p++ = a[i * nn + j];
  }
  return 0;
}

template <class T>
ErrorCode Identity(int32_t n, T* out) {
  if (n <= 0) return ErrCountNotPositive;
  const int64_t nn = n;
  std::fill(out, out + nn * nn, T(0));
  for (int64_t i = 0; i < nn; ++i) out[i * nn + i] = T(1);
  return 0;
}

template <class T>
ErrorCode Diagonal(const T* v, int32_t n, T* out) {
  if (n <= 0) return ErrCountNotPositive;
  const int64_t nn = n;
  std::fill(out, out + nn * nn, T(0));
  for (int64_t i = 0; i < nn; ++i) out[i * nn + i] = v[i];
  return 0;
}

template <class T>
ErrorCode Toeplitz(const T* v, int32_t rows, const T* w, int32_t cols, T* out) {
  if (rows <= 0 || cols <= 0) return ErrCountNotPositive;
  for (int64_t i = 0; i < rows; ++i)
    for (int64_t j = 0; j < cols; ++j) out[i * cols + j] = j <= i ? v[i - j] : w[j - i];
  return 0;
}

template <class T>
ErrorCode Vandermonde(const T* v, int32_t n, T* out) {
  if (n <= 0) return ErrCountNotPositive;
  const int64_t nn = n;
  for (int64_t i = 0; i < nn; ++i) {
    T* row = out + i * nn;
    T power = T(1);
    for (int64_t j = nn - 1; j >= 0; --j) {
      row[j] = power;
      power *= v[i];
    }
  }
  return 0;
}

template <class T>
ErrorCode Companion(const T* a, int32_t length, T* out) {
  if (length <= 1) return ErrCountTooSmall;
  const int64_t n = int64_t(length) - 1;
  std::fill(out, out + n * n, T(0));
  for (int64_t k = 0; k < n; ++k) out[k] = -a[k + 1] / a[0];
  for (int64_t i = 1; i < n; ++i) out[i * n + i - 1] = T(1);
  return 0;
}

template <class T>
ErrorCode Special(int32_t type, int32_t n, const T* v, int32_t vLength, const T* w, int32_t wLength, T* out) {
  switch (type) {
    case kIdentityMatrix: return Identity(n, out);
    case kDiagonalMatrix: return Diagonal(v, vLength, out);
    case kToeplitzMatrix: return Toeplitz(v, vLength, w, wLength, out);
    case kVandermondeMatrix: return Vandermonde(v, vLength, out);
    case kCompanionMatrix: return Companion(v, vLength, out);
    default: return ErrInvalidOption;
  }
}
}  // namespace

int32_t HasNonFinite(const double* values, int64_t n) {
  return n > 0 && AnyExponentAllOnes(values, n) ? 1 : 0;
}

int32_t HasNonFiniteComplex(const Complex* values, int64_t n) {
  return n > 0 && AnyExponentAllOnes(reinterpret_cast<const double*>(values), 2 * n) ? 1 : 0;
}

ErrorCode CopyDoubles(const double* source, int32_t count, double* destination) {
  if (count <= 0) return ErrCountNotPositive;
  std::memmove(destination, source, size_t(count) * sizeof(double));
  return 0;
}

ErrorCode TransposeMatrix(double* data, int32_t rows, int32_t cols, double* out) {
  return Transpose(data, rows, cols, out);
}

ErrorCode TransposeMatrixComplex(Complex* data, int32_t rows, int32_t cols, Complex* out) {
  return Transpose(data, rows, cols, out);
}

ErrorCode MatrixMultiply(const double* a, const double* b, int32_t m, int32_t k, int32_t n, double* c) {
  return Multiply(a, b, m, k, n, c);
}

ErrorCode MatrixMultiplyComplex(const Complex* a, const Complex* b, int32_t m, int32_t k, int32_t n, Complex* c) {
  return Multiply(a, b, m, k, n, c);
}

ErrorCode MatrixVectorMultiply(const double* a, int32_t m, int32_t n, const double* x, double* y) {
  return MatrixVector(a, m, n, x, y);
}
ErrorCode MatrixVectorMultiplyComplex(const Complex* a, int32_t m, int32_t n, const Complex* x, Complex* y) {
  return MatrixVector(a, m, n, x, y);
}

ErrorCode OuterProduct(const double* x, int32_t m, const double* y, int32_t n, double* out) {
  return Outer(x, m, y, n, out);
}
ErrorCode OuterProductComplex(const Complex* x, int32_t m, const Complex* y, int32_t n, Complex* out) {
  return Outer(x, m, y, n, out);
}

ErrorCode DotProduct(const double* x, const double* y, int32_t n, double* result) {
  if (n <= 0) return ErrCountNotPositive;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  int one = 1, count = n;
  *result = t->ddot_(&count, x, &one, y, &one);
  return 0;
}

ErrorCode DotProductComplex(const Complex* x, const Complex* y, int32_t n, Complex* result) {
  if (n <= 0) return ErrCountNotPositive;
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;
  Complex r;
  t->cblas_zdotc_sub(n, x, 1, y, 1, &r);
  *result = r;
  return 0;
}

ErrorCode MatrixTrace(const double* a, int32_t rows, int32_t cols, double* result) {
  return Trace(a, rows, cols, result);
}
ErrorCode MatrixTraceComplex(const Complex* a, int32_t rows, int32_t cols, Complex* result) {
  return Trace(a, rows, cols, result);
}

ErrorCode PackMatrix(const double* a, int32_t n, int32_t type, double* packed) { return Pack(a, n, type, packed); }
ErrorCode PackMatrixComplex(const Complex* a, int32_t n, int32_t type, Complex* packed) {
  return Pack(a, n, type, packed);
}

ErrorCode UnpackMatrix(const double* packed, int32_t n, int32_t type, double* a) {
  return Unpack(packed, n, type, a);
}

ErrorCode UnpackMatrixComplex(const Complex* packed, int32_t n, int32_t type, Complex* a) {
  return Unpack(packed, n, type, a);
}

ErrorCode IdentityMatrix(int32_t n, double* out) { return Identity(n, out); }
ErrorCode DiagonalMatrix(const double* v, int32_t n, double* out) { return Diagonal(v, n, out); }
ErrorCode ToeplitzMatrix(const double* v, int32_t rows, const double* w, int32_t cols, double* out) {
  return Toeplitz(v, rows, w, cols, out);
}
ErrorCode VandermondeMatrix(const double* v, int32_t n, double* out) { return Vandermonde(v, n, out); }
ErrorCode CompanionMatrix(const double* a, int32_t length, double* out) { return Companion(a, length, out); }

ErrorCode SpecialMatrix(int32_t type, int32_t n, const double* v, int32_t vLength, const double* w, int32_t wLength,
                        double* out) {
  return Special(type, n, v, vLength, w, wLength, out);
}
ErrorCode SpecialMatrixComplex(int32_t type, int32_t n, const Complex* v, int32_t vLength, const Complex* w,
                               int32_t wLength, Complex* out) {
  return Special(type, n, v, vLength, w, wLength, out);
}

}  // namespace anakit
