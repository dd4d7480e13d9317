// Conversions between matrices and polynomials: the characteristic polynomial from
// the eigenvalues, and the companion matrix of given roots.
#include <algorithm>

#include "anakit/linalg_decompositions.hpp"
#include "linalg/dense.hpp"

namespace anakit {

// prod (x - r_i), multiplied out one linear factor at a time.
int32_t PolynomialFromRoots(const Complex* roots, int32_t n, Complex* coefficients) {
  if (n < 1) return ErrCountNotPositive;
  if (HasNonFiniteComplex(roots, n)) return ErrNotFinite;
  coefficients[0] = 1.0;
  for (int64_t i = 0; i < n; ++i) {
    const Complex r = roots[i];
    coefficients[i + 1] = coefficients[i];
    for (int64_t k = i; k > 0; --k) coefficients[k] = coefficients[k - 1] - r * coefficients[k];
    coefficients[0] = -r * coefficients[0];
  }
  return n + 1;
}

ErrorCode CharacteristicPolynomial(const double* a, int32_t n, double* coefficients) {
  if (n > 0 && HasNonFinite(a, int64_t(n) * n)) return ErrNotFinite;
  if (n < 1) return ErrCountNotPositive;
  linalg::LapackBuffer<Complex> s(2 * int64_t(n) + 1);
  if (!s.ok()) return ErrOutOfMemory;
  Complex *lambda = s.data(), *c = lambda + n;
  if (ErrorCode e = Eigenvalues(a, n, 0, lambda, nullptr); e != 0) return e;
  int32_t count = PolynomialFromRoots(lambda, n, c);
  if (count < 0) return count;
  for (int64_t i = 0; i <= n; ++i) coefficients[i] = i < count ? c[i].real() : 0.0;
  return 0;
}

ErrorCode MatrixFromRoots(const Complex* roots, int32_t n, double* out) {
  if (n < 1) return ErrCountNotPositive;
  ScratchBuffer<Complex> c(int64_t(n) + 1);
  if (!c.ok()) return ErrOutOfMemory;
  int32_t count = PolynomialFromRoots(roots, n, c.data());
  if (count < 0) return count;
  const int64_t size = int64_t(n) * n;
  std::fill(out, out + size, 0.0);
  for (int64_t i = 0; i + 1 < n; ++i) out[i * n + i + 1] = 1.0;
  for (int64_t i = 0; i < std::min(n, count); ++i) out[int64_t(n - 1) * n + i] = -c[i].real();
  return 0;
}

}  // namespace anakit
