// Matrix exponential by scaling and squaring with a diagonal Pade approximant, and
// integer matrix powers by binary exponentiation.
#include <cmath>
#include <cstring>
#include <utility>

#include "linalg/dense.hpp"

namespace anakit {
namespace {

// Tolerance from which the Pade degree is chosen.
constexpr double kExponentialTolerance = 1e-8;

template <class T>
void AddScaled(T* y, const T* x, double c, int64_t count) {
  for (int64_t i = 0; i < count; ++i) y[i] += c * x[i];
}

// x 2^-j, exactly.
double ScaleByPowerOfTwo(double x, int j) { return std::ldexp(x, -j); }
Complex ScaleByPowerOfTwo(const Complex& z, int j) { return {std::ldexp(z.real(), -j), std::ldexp(z.imag(), -j)}; }

ErrorCode Multiply(const double* a, const double* b, int32_t n, double* c) { return MatrixMultiply(a, b, n, n, n, c); }
ErrorCode Multiply(const Complex* a, const Complex* b, int32_t n, Complex* c) {
  return MatrixMultiplyComplex(a, b, n, n, n, c);
}
ErrorCode Invert(double* a, int32_t n, int32_t* pivots, double* out) {
  int32_t sign;
  LuDecomposition(a, n, pivots, &sign);
  return LuInverse(a, pivots, n, out);
}
ErrorCode Invert(Complex* a, int32_t n, int32_t* pivots, Complex* out) {
  int32_t sign;
  LuDecompositionComplex(a, n, pivots, &sign);
  return LuInverseComplex(a, pivots, n, out);
}
ErrorCode Pinv(double* a, int32_t n, double* out) { return PseudoInverse(a, n, n, -1.0, out); }
ErrorCode Pinv(Complex* a, int32_t n, Complex* out) { return PseudoInverseComplex(a, n, n, -1.0, out); }
template <class T>
void Identity(int32_t n, T* out) {
  std::fill(out, out + int64_t(n) * n, T(0));
  for (int64_t i = 0; i < n; ++i) out[i * n + i] = T(1);
}


}  // namespace

int32_t PadeDegree(double tolerance, double norm) {
  double t = tolerance / (norm * std::exp(norm));
  if (std::isnan(t)) t = 0;  // no usable bound: the degree at which eps(q) reaches 0
  double e = 1.0 / 6;  // eps(1)
  if (e * std::exp(e) <= t) return 1;
  // eps(q) = eps(q-1) q^2 / (4 (2q-1) (2q)^2 (2q+1)); it falls to 0 eventually, so
  // the loop ends even for t = 0.
  int32_t q = 1;
  do {
    ++q;
    const double dq = q;
    e *= dq * dq / (4 * (2 * dq - 1) * (2 * dq) * (2 * dq) * (2 * dq + 1));
  } while (!(e * std::exp(e) <= t));
  return q;
}

namespace {
template <class T>
ErrorCode Exponential(T* a, int32_t n) {
  if (n < 1) return ErrCountNotPositive;
  const int64_t nn = int64_t(n) * n;
  double norm;
  if (ErrorCode e = linalg::MatrixNormOf(a, n, n, kNormInfinity, &norm)) return e;
  // Row sums past the double range: the scaling exponent has no integer value.
  if (!std::isfinite(norm)) return ErrNotFinite;
  // The products below cannot fail once the runtime is there: check it once.
  if (Linalg() == nullptr) return ErrInternal;
  linalg::LapackBuffer<T> block(4 * nn);
  ScratchBuffer<int32_t> pivots(n);
  if (!block.ok() || !pivots.ok()) return ErrOutOfMemory;
  T *x = block.data(), *d = x + nn, *power = d + nn, *product = power + nn;

  int j = 0;
  if (norm >= 0.5) j = int(std::log2(norm) + 1);
  for (int64_t i = 0; i < nn; ++i) x[i] = ScaleByPowerOfTwo(a[i], j);  // X = A / 2^j, exactly
  for (int64_t i = 0; i < nn; ++i) {
    a[i] = 0.5 * x[i];
    d[i] = -0.5 * x[i];
  }
  for (int64_t i = 0; i < n; ++i) {
    a[i * n + i] += 1.0;
    d[i * n + i] += 1.0;
  }
  Multiply(x, x, n, power);
  const int32_t q = PadeDegree(kExponentialTolerance, norm);
  double c = 0.5, sign = 1;
  for (int32_t k = 2; q > 1; ++k) {
    c = c * (q - k + 1) / (double(k) * (2.0 * q - k + 1));
    AddScaled(a, power, c, nn);
    AddScaled(d, power, sign * c, nn);
    if (k == q) break;
    Multiply(power, x, n, product);
    std::memcpy(static_cast<void*>(power), product, size_t(nn) * sizeof(T));
    sign = -sign;
  }
  // F = D^-1 N.
  Invert(d, n, pivots.data(), power);
  Multiply(power, a, n, product);
  // Square j times, alternating between the two buffers.
  T *from = product, *to = power;
  for (int s = 0; s < j; ++s) {
    Multiply(from, from, n, to);
    std::swap(from, to);
  }
  std::memcpy(static_cast<void*>(a), from, size_t(nn) * sizeof(T));
  return 0;
}

template <class T>
ErrorCode Power(const T* a, int32_t n, int32_t k, T* out) {
  if (n < 1) return ErrCountNotPositive;
  if (Linalg() == nullptr) return ErrInternal;
  const int64_t nn = int64_t(n) * n;
  linalg::LapackBuffer<T> work(3 * nn);
  if (!work.ok()) return ErrOutOfMemory;
  T *base = work.data(), *result = base + nn, *spare = result + nn;
  // The magnitude of k as unsigned, so that k = INT32_MIN has one.
  uint32_t e = k < 0 ? uint32_t(0) - uint32_t(k) : uint32_t(k);
  if (k < 0) {
    std::memcpy(static_cast<void*>(spare), a, size_t(nn) * sizeof(T));
    if (ErrorCode err = Pinv(spare, n, base); err < 0) return err;
  } else {
    std::memcpy(static_cast<void*>(base), a, size_t(nn) * sizeof(T));
  }
  if (e & 1u)
    std::memcpy(static_cast<void*>(result), base, size_t(nn) * sizeof(T));
  else
    Identity(n, result);
  for (e >>= 1; e != 0; e >>= 1) {
    Multiply(base, base, n, spare);
    std::swap(base, spare);
    if (e & 1u) {
      Multiply(result, base, n, spare);
      std::swap(result, spare);
    }
  }
  std::memcpy(static_cast<void*>(out), result, size_t(nn) * sizeof(T));
  return 0;
}
}  // namespace

ErrorCode MatrixExponential(double* a, int32_t n) { return Exponential(a, n); }
ErrorCode MatrixExponentialComplex(Complex* a, int32_t n) { return Exponential(a, n); }
ErrorCode MatrixPower(const double* a, int32_t n, int32_t k, double* out) { return Power(a, n, k, out); }
ErrorCode MatrixPowerComplex(const Complex* a, int32_t n, int32_t k, Complex* out) { return Power(a, n, k, out); }

}  // namespace anakit
