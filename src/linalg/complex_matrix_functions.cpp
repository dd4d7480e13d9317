// Principal square root and principal logarithm of a real or complex matrix, in
// complex arithmetic through the complex Schur form A = Z T Z^H.
//
// Square root: the upper-triangular R with R^2 = T column by column (Bjorck and
// Hammarling). Logarithm: inverse scaling and squaring (Higham): square roots of T
// until T - I is small, then the diagonal Pade approximant of log(I + X) in its
// partial-fraction form on Gauss-Legendre nodes, scaled back by 2^s.
#include <cmath>
#include <cstring>
#include <vector>

#include "linalg/dense.hpp"

namespace anakit {
namespace {

// ||T - I||_1 below which the Pade approximant of degree kPadeDegree is accurate to
// rounding (its error bound at 0.25 is far below one ulp).
constexpr double kLogThreshold = 0.25;
constexpr int kPadeDegree = 8;
// Square roots taken before giving up on reaching the threshold.
constexpr int kMaxSquareRoots = 64;

// Column-major n x n complex matrix.
struct ColumnMajor {
  int64_t n;
  Complex* a;
  Complex& operator()(int64_t i, int64_t j) const { return a[j * n + i]; }
};

// Gauss-Legendre nodes and weights on [0, 1] by Newton's method on P_m.
void GaussLegendre(int m, double* nodes, double* weights) {
  for (int i = 0; i < m; ++i) {
    double x = std::cos(M_PI * (i + 0.75) / (m + 0.5)), dp = 0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1, p1 = x;
      for (int k = 2; k <= m; ++k) {
        double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = m * (x * p1 - p0) / (x * x - 1);
      double dx = p1 / dp;
      x -= dx;
      if (std::fabs(dx) < 1e-16) break;
    }
    nodes[i] = (1 - x) / 2;
    weights[i] = 1 / ((1 - x * x) * dp * dp);
  }
}

// A = Z T Z^H: T (upper triangular) and Z column-major; a real or complex row-major
// input.
template <class In>
ErrorCode ComplexSchur(const In* a, int32_t n, Complex* t, Complex* z) {
  const LinalgTable* la = Linalg();
  if (!la) return ErrInternal;
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = 0; j < n; ++j) t[j * n + i] = a[i * n + j];
  linalg::LapackBuffer<Complex> w(n);
  ScratchBuffer<double> rwork(n);
  if (!w.ok() || !rwork.ok()) return ErrOutOfMemory;
  int nn = n, sdim = 0, info = 0, lwork = -1;
  Complex query;
  la->zgees_("V", "N", nullptr, &nn, t, &nn, &sdim, w.data(), z, &nn, &query, &lwork, rwork.data(), nullptr, &info,
             1, 1);
  if (info != 0) return ErrInternal;
  lwork = std::max(1, int(query.real()));
  linalg::LapackBuffer<Complex> work(lwork);
  if (!work.ok()) return ErrOutOfMemory;
  la->zgees_("V", "N", nullptr, &nn, t, &nn, &sdim, w.data(), z, &nn, work.data(), &lwork, rwork.data(), nullptr,
             &info, 1, 1);
  if (info < 0) return ErrInternal;
  if (info > 0) return ErrNoConvergence;
  return 0;
}

// A negative zero imaginary part would put a negative real eigenvalue on the lower
// side of the branch cut; principal values take it from above.
Complex FromAbove(Complex z) { return {z.real(), z.imag() == 0 ? 0.0 : z.imag()}; }

// R = the principal square root of the upper-triangular T (both column-major; R
// may be T). Returns false when a denominator R_ii + R_jj vanished with a non-zero
// numerator: that element is set to 0 and the root is not exact.
bool TriangularSquareRoot(ColumnMajor T, ColumnMajor R) {
  bool exact = true;
  const int64_t n = T.n;
  for (int64_t j = 0; j < n; ++j) {
    R(j, j) = std::sqrt(FromAbove(T(j, j)));
    for (int64_t i = j - 1; i >= 0; --i) {
      Complex s = T(i, j);
      for (int64_t k = i + 1; k < j; ++k) s -= R(i, k) * R(k, j);
      Complex den = R(i, i) + R(j, j);
      if (den == Complex(0)) {
        if (s != Complex(0)) exact = false;
        R(i, j) = 0;
      } else {
        R(i, j) = s / den;
      }
    }
  }
  return exact;
}

double OneNormOfDifferenceFromIdentity(ColumnMajor T) {
  double best = 0;
  for (int64_t j = 0; j < T.n; ++j) {
    double s = 0;
    for (int64_t i = 0; i <= j; ++i) s += std::abs(T(i, j) - (i == j ? Complex(1) : Complex(0)));
    best = std::max(best, s);
  }
  return best;
}

// out (row-major) = Z F Z^H for column-major Z and upper-triangular F.
ErrorCode Unreduce(const Complex* z, const Complex* f, int32_t n, Complex* out) {
  const LinalgTable* la = Linalg();
  const int64_t nn = int64_t(n) * n;
  linalg::LapackBuffer<Complex> zf(nn), x(nn);
  if (!zf.ok() || !x.ok()) return ErrOutOfMemory;
  const Complex one = 1, zero = 0;
  la->cblas_zgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, n, n, n, &one, z, n, f, n, &zero, zf.data(), n);
  la->cblas_zgemm(CblasColMajor, CblasNoTrans, CblasConjTrans, n, n, n, &one, zf.data(), n, z, n, &zero, x.data(), n);
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = 0; j < n; ++j) out[i * n + j] = x[j * n + i];
  return 0;
}

// Y = (I + c X)^-1 X for upper-triangular X (column-major): both factors are
// polynomials in X, so Y is upper triangular and solved column by column.
void ShiftedSolve(ColumnMajor X, double c, ColumnMajor Y) {
  const int64_t n = X.n;
  for (int64_t j = 0; j < n; ++j) {
    for (int64_t i = j; i >= 0; --i) {
      Complex s = X(i, j);
      for (int64_t k = i + 1; k <= j; ++k) s -= c * X(i, k) * Y(k, j);
      Y(i, j) = s / (1.0 + c * X(i, i));
    }
    for (int64_t i = j + 1; i < n; ++i) Y(i, j) = 0;
  }
}

template <class In, class Finish>
ErrorCode ViaSchur(const In* a, int32_t n, Complex* out, Finish finish) {
  if (n < 1) return ErrCountNotPositive;
  if (linalg::HasNonFiniteOf(a, int64_t(n) * n)) return ErrNotFinite;
  if (!Linalg()) return ErrInternal;
  const int64_t nn = int64_t(n) * n;
  linalg::LapackBuffer<Complex> t(nn), z(nn), f(nn, true);
  if (!t.ok() || !z.ok() || !f.ok()) return ErrOutOfMemory;
  if (ErrorCode e = ComplexSchur(a, n, t.data(), z.data())) return e;
  ErrorCode code = finish(ColumnMajor{n, t.data()}, ColumnMajor{n, f.data()});
  if (code < 0) return code;
  if (ErrorCode e = Unreduce(z.data(), f.data(), n, out)) return e;
  return code;
}

template <class In>
ErrorCode SquareRoot(const In* a, int32_t n, Complex* out) {
  return ViaSchur(a, n, out, [](ColumnMajor T, ColumnMajor R) -> ErrorCode {
    return TriangularSquareRoot(T, R) ? 0 : WarnSingularFactor;
  });
}

template <class In>
ErrorCode Logarithm(const In* a, int32_t n, Complex* out) {
  return ViaSchur(a, n, out, [n](ColumnMajor T, ColumnMajor L) -> ErrorCode {
    std::vector<Complex> eigenvalues(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
      if (T(i, i) == Complex(0)) return ErrMatrixSingular;
      eigenvalues[size_t(i)] = T(i, i);
    }
    int s = 0;
    while (OneNormOfDifferenceFromIdentity(T) > kLogThreshold) {
      if (++s > kMaxSquareRoots) return ErrNoConvergence;
      TriangularSquareRoot(T, T);
    }
    for (int64_t i = 0; i < n; ++i) T(i, i) -= 1;  // X = T - I
    double nodes[kPadeDegree], weights[kPadeDegree];
    GaussLegendre(kPadeDegree, nodes, weights);
    std::vector<Complex> y(size_t(n) * size_t(n));
    ColumnMajor Y{n, y.data()};
    for (int q = 0; q < kPadeDegree; ++q) {
      ShiftedSolve(T, nodes[q], Y);
      for (int64_t k = 0; k < n * n; ++k) L.a[k] += weights[q] * y[size_t(k)];
    }
    const double scale = std::ldexp(1.0, s);
    for (int64_t k = 0; k < n * n; ++k) L.a[k] *= scale;
    // The diagonal is the logarithm of the eigenvalues themselves: taken directly, it
    // loses nothing to the square roots.
    for (int64_t i = 0; i < n; ++i) L(i, i) = std::log(FromAbove(eigenvalues[size_t(i)]));
    return 0;
  });
}

}  // namespace

ErrorCode MatrixFunctionComplexA(const double* a, int32_t n, Complex* out) { return SquareRoot(a, n, out); }
ErrorCode MatrixFunctionComplexA(const Complex* a, int32_t n, Complex* out) { return SquareRoot(a, n, out); }
ErrorCode MatrixFunctionComplexB(const double* a, int32_t n, Complex* out) { return Logarithm(a, n, out); }
ErrorCode MatrixFunctionComplexB(const Complex* a, int32_t n, Complex* out) { return Logarithm(a, n, out); }

}  // namespace anakit
