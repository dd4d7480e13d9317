// Polynomial roots with their multiplicities, in two stages.
//
// Stage I finds the multiplicity structure: for f and f' the approximate GCD of
// degree m-k shows as a rank deficiency of the Sylvester matrix [C_{k+1}(f') |
// C_k(f)]; its null vector gives the cofactors u = f/gcd, v = f'/gcd, the GCD w
// follows from u w = f by least squares, and Gauss-Newton on u w = f, v w = f'
// refines the triple. The roots of u are the distinct roots of the current level;
// the GCD repeats the process on roots of higher multiplicity. Stage II keeps the
// multiplicities l_j and refines the distinct roots z_j by weighted Gauss-Newton on
// the coefficient equations prod (x - z_j)^(l_j) = p. The eigenvalues of the
// companion matrix serve when stage II does not converge.
//
// Polynomials are held highest power first inside this file.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <type_traits>

#include "anakit/linalg.hpp"
#include "anakit/convolution.hpp"
#include "anakit/polynomial.hpp"
#include "host/linalg_table.hpp"
#include "host/numeric.hpp"
#include "host/scratch.hpp"
#include "linalg/dense.hpp"

namespace anakit {
namespace {

constexpr double kDefaultRootTolerance = 1e-10;
// Accepting a GCD lets later levels pass residuals and singular values this much
// larger than the ones just seen.
constexpr double kGrowthFactor = 100;
// A singular value this much below the previous one marks a rank deficiency.
constexpr double kSingularDropRatio = 5e-5;
// Stage II counts as converged once the Gauss-Newton step (2-norm) is below this.
constexpr double kRefineThreshold = 1e-8;
constexpr int kMaxRefineIterations = 20;
// The GCD refinement stops when the residual stops decreasing; this bounds the
// steps in case it keeps decreasing by rounding-level amounts.
constexpr int kMaxGcdIterations = 50;
// Highest degree accepted: the GCD stage costs about degree^3.3 (a second at degree
// 200 on one core, minutes at degree 1000).
constexpr int32_t kMaxRootsDegree = 200;

template <class T>
inline constexpr bool kComplex = std::is_same_v<T, Complex>;

double Conj(double x) { return x; }
Complex Conj(const Complex& z) { return std::conj(z); }

// |re + i im| without overflow or underflow of the squares.
double ComplexAbs(double re, double im) {
  double a = std::max(std::fabs(re), std::fabs(im));
  if (a == 0) return 0;
  double b = std::min(std::fabs(re), std::fabs(im)) / a;
  return a * std::sqrt(1 + b * b);
}
double Abs(double x) { return std::fabs(x); }
double Abs(const Complex& z) { return ComplexAbs(z.real(), z.imag()); }

// Weight of an equation whose target coefficient is c: relative for large
// coefficients, absolute for small ones.
template <class T>
double CoefficientWeight(const T& c) {
  double a = Abs(c);
  return a > 1 ? 1 / a : 1;
}

// Leading coefficient made exactly 1 (unless it is 0 or already 1).
template <class T>
void MakeMonic(T* p, int64_t length) {
  T lead = p[0];
  if (lead == T(0) || lead == T(1)) return;
  for (int64_t i = 1; i < length; ++i) p[i] /= lead;
  p[0] = T(1);
}

// out (na + nb - 1 coefficients) = a * b by the direct convolution; out must not
// overlap a or b. Every polynomial product of this file goes through here.
template <class T, class U>
void PolynomialMultiply(const T* a, int64_t na, const U* b, int64_t nb, T* out) {
  static_assert(std::is_same_v<T, U>);
  // A product with an empty factor is the zero polynomial.
  if (na <= 0 || nb <= 0) {
    std::fill(out, out + std::max<int64_t>(na + nb - 1, 0), T(0));
    return;
  }
  // The direct convolution (method 0) needs no memory, so it cannot fail here.
  if constexpr (kComplex<T>)
    ConvolveComplex(a, int32_t(na), b, int32_t(nb), out, 0);
  else
    ConvolveReal(a, int32_t(na), b, int32_t(nb), 0, out);
}

// ---- LAPACK by element type (column-major) ------------------------------------
// Every wrapper refuses non-finite input with ErrNotFinite before LAPACK sees it:
// LAPACK's own checks would report them on the standard error stream.

template <class T>
bool AllFinite(const T* values, int64_t count) {
  if constexpr (kComplex<T>)
    return HasNonFiniteComplex(values, count) == 0;
  else
    return HasNonFinite(values, count) == 0;
}

ErrorCode FromInfo(int info) { return info < 0 ? ErrInternal : info > 0 ? ErrNoConvergence : ErrorCode(0); }

// Singular values of a (rows x cols, destroyed) into s, descending; with vt
// non-null also the full cols x cols V^H (leading dimension cols).
template <class T>
ErrorCode SingularValuesOf(const LinalgTable& t, T* a, int rows, int cols, double* s, T* vt) {
  if (!AllFinite(a, int64_t(rows) * cols)) return ErrNotFinite;
  int mn = std::min(rows, cols);
  char jobz = vt == nullptr ? 'N' : rows >= cols ? 'S' : 'A';
  int ldu = rows, ldvt = cols, lwork = -1, info = 0;
  int uCols = jobz == 'N' ? 1 : jobz == 'S' ? mn : rows;
  linalg::LapackBuffer<T> u(jobz == 'N' ? 1 : int64_t(rows) * uCols);
  ScratchBuffer<int> iwork(8 * int64_t(mn));
  ScratchBuffer<double> rwork(kComplex<T> ? int64_t(mn) * std::max(5 * mn + 7, 2 * std::max(rows, cols) + 2 * mn + 1)
                                          : 1);
  linalg::LapackBuffer<T> fakeVt(1);
  if (!u.ok() || !iwork.ok() || !rwork.ok() || !fakeVt.ok()) return ErrOutOfMemory;
  T* vtp = vt != nullptr ? vt : fakeVt.data();
  if (jobz == 'N') ldvt = 1;
  T query{};
  if constexpr (kComplex<T>)
    t.zgesdd_(&jobz, &rows, &cols, a, &rows, s, u.data(), &ldu, vtp, &ldvt, &query, &lwork, rwork.data(),
              iwork.data(), &info, 1);
  else
    t.dgesdd_(&jobz, &rows, &cols, a, &rows, s, u.data(), &ldu, vtp, &ldvt, &query, &lwork, iwork.data(), &info, 1);
  if (info != 0) return FromInfo(info);
  lwork = std::max(1, int(std::real(query)));
  linalg::LapackBuffer<T> work(lwork);
  if (!work.ok()) return ErrOutOfMemory;
  if constexpr (kComplex<T>)
    t.zgesdd_(&jobz, &rows, &cols, a, &rows, s, u.data(), &ldu, vtp, &ldvt, work.data(), &lwork, rwork.data(),
              iwork.data(), &info, 1);
  else
    t.dgesdd_(&jobz, &rows, &cols, a, &rows, s, u.data(), &ldu, vtp, &ldvt, work.data(), &lwork, iwork.data(), &info,
              1);
  return FromInfo(info);
}

// Householder QR of a (rows x cols, rows >= cols) in place, reflectors in tau.
template <class T>
ErrorCode QrFactor(const LinalgTable& t, T* a, int rows, int cols, T* tau) {
  if (!AllFinite(a, int64_t(rows) * cols)) return ErrNotFinite;
  int lwork = -1, info = 0;
  T query{};
  if constexpr (kComplex<T>)
    t.zgeqrf_(&rows, &cols, a, &rows, tau, &query, &lwork, &info);
  else
    t.dgeqrf_(&rows, &cols, a, &rows, tau, &query, &lwork, &info);
  if (info != 0) return FromInfo(info);
  lwork = std::max(1, int(std::real(query)));
  linalg::LapackBuffer<T> work(lwork);
  if (!work.ok()) return ErrOutOfMemory;
  if constexpr (kComplex<T>)
    t.zgeqrf_(&rows, &cols, a, &rows, tau, work.data(), &lwork, &info);
  else
    t.dgeqrf_(&rows, &cols, a, &rows, tau, work.data(), &lwork, &info);
  return FromInfo(info);
}

// b (rows) = Q^H b for the factor of QrFactor.
template <class T>
ErrorCode ApplyQAdjoint(const LinalgTable& t, const T* qr, int rows, int cols, const T* tau, T* b) {
  if (!AllFinite(b, rows)) return ErrNotFinite;
  char side = 'L', trans = kComplex<T> ? 'C' : 'T';
  int one = 1, lwork = -1, info = 0;
  T query{};
  if constexpr (kComplex<T>)
    t.zunmqr_(&side, &trans, &rows, &one, &cols, qr, &rows, tau, b, &rows, &query, &lwork, &info, 1, 1);
  else
    t.dormqr_(&side, &trans, &rows, &one, &cols, qr, &rows, tau, b, &rows, &query, &lwork, &info, 1, 1);
  if (info != 0) return FromInfo(info);
  lwork = std::max(1, int(std::real(query)));
  linalg::LapackBuffer<T> work(lwork);
  if (!work.ok()) return ErrOutOfMemory;
  if constexpr (kComplex<T>)
    t.zunmqr_(&side, &trans, &rows, &one, &cols, qr, &rows, tau, b, &rows, work.data(), &lwork, &info, 1, 1);
  else
    t.dormqr_(&side, &trans, &rows, &one, &cols, qr, &rows, tau, b, &rows, work.data(), &lwork, &info, 1, 1);
  return FromInfo(info);
}

// The n eigenvalues of the n x n matrix a (destroyed; either layout, as a matrix
// and its transpose share them).
template <class T>
ErrorCode EigenvaluesOf(const LinalgTable& t, T* a, int n, Complex* values) {
  if (!AllFinite(a, int64_t(n) * n)) return ErrNotFinite;
  char jobvl = 'N', jobvr = 'N';
  int one = 1, lwork = -1, info = 0;
  T dummy{}, query{};
  ScratchBuffer<double> extra(2 * int64_t(n));  // wr, wi or the complex rwork
  if (!extra.ok()) return ErrOutOfMemory;
  for (int pass = 0; pass < 2; ++pass) {
    linalg::LapackBuffer<T> work(pass == 0 ? 1 : lwork);
    if (!work.ok()) return ErrOutOfMemory;
    T* w = pass == 0 ? &query : work.data();
    if constexpr (kComplex<T>)
      t.zgeev_(&jobvl, &jobvr, &n, a, &n, values, &dummy, &one, &dummy, &one, w, &lwork, extra.data(), &info, 1, 1);
    else
      t.dgeev_(&jobvl, &jobvr, &n, a, &n, extra.data(), extra.data() + n, &dummy, &one, &dummy, &one, w, &lwork,
               &info, 1, 1);
    if (info != 0) return FromInfo(info);
    if (pass == 0) lwork = std::max(1, int(std::real(query)));
  }
  if constexpr (!kComplex<T>)
    for (int i = 0; i < n; ++i) values[i] = Complex(extra[i], extra[n + i]);
  return 0;
}

// ---- Building blocks ----------------------------------------------------------

// The n roots of the monic p (n+1 coefficients) as eigenvalues of its companion
// matrix.
template <class T>
ErrorCode CompanionRoots(const LinalgTable& t, const T* p, int n, Complex* roots) {
  linalg::LapackBuffer<T> c(int64_t(n) * n, true);
  if (!c.ok()) return ErrOutOfMemory;
  if constexpr (kComplex<T>) {
    for (int j = 0; j < n; ++j) c[j] = -p[j + 1] / p[0];
    for (int i = 1; i < n; ++i) c[int64_t(i) * n + i - 1] = 1;
  } else {
    ErrorCode e = CompanionMatrix(p, n + 1, c.data());
    if (e != 0) return e;
  }
  return EigenvaluesOf(t, c.data(), n, roots);
}

// R x = y in place for the upper triangle R of a QR factor (leading dimension ld);
// an exactly zero diagonal element stands in as guard.
template <class T>
void BackSubstitution(const T* r, int ld, int n, double guard, T* y) {
  for (int i = n - 1; i >= 0; --i) {
    T sum = y[i];
    for (int j = i + 1; j < n; ++j) sum -= r[int64_t(j) * ld + i] * y[j];
    T d = r[int64_t(i) * ld + i];
    y[i] = sum / (d == T(0) ? T(guard) : d);
  }
}

// R^H x = y in place.
template <class T>
void ForwardSubstitutionAdjoint(const T* r, int ld, int n, double guard, T* y) {
  for (int i = 0; i < n; ++i) {
    T sum = y[i];
    for (int j = 0; j < i; ++j) sum -= Conj(r[int64_t(i) * ld + j]) * y[j];
    T d = r[int64_t(i) * ld + i];
    y[i] = sum / (d == T(0) ? T(guard) : Conj(d));
  }
}

// x (cols) minimising the weighted residual of A x = b, A rows x cols column-major
// (rows >= cols): QR of the row-weighted A, then one step of iterative refinement
// through R^H R dx = A^H r. Without weights, row i is weighted by the size of b[i].
template <class T>
ErrorCode WeightedLeastSquares(const LinalgTable& t, const T* a, int rows, int cols, const T* b,
                               const double* weights, T* x) {
  linalg::LapackBuffer<T> wa(int64_t(rows) * cols), qr(int64_t(rows) * cols), tau(cols), wb(rows), y(rows);
  ScratchBuffer<double> wgt(rows);
  if (!wa.ok() || !qr.ok() || !tau.ok() || !wb.ok() || !y.ok() || !wgt.ok()) return ErrOutOfMemory;
  for (int i = 0; i < rows; ++i) wgt[i] = weights != nullptr ? weights[i] : CoefficientWeight(b[i]);
  for (int j = 0; j < cols; ++j)
    for (int i = 0; i < rows; ++i) wa[int64_t(j) * rows + i] = wgt[i] * a[int64_t(j) * rows + i];
  for (int i = 0; i < rows; ++i) wb[i] = wgt[i] * b[i];
  std::memcpy(static_cast<void*>(qr.data()), wa.data(), sizeof(T) * size_t(rows) * size_t(cols));
  ErrorCode e = QrFactor(t, qr.data(), rows, cols, tau.data());
  if (e != 0) return e;
  std::copy(wb.data(), wb.data() + rows, y.data());
  e = ApplyQAdjoint(t, qr.data(), rows, cols, tau.data(), y.data());
  if (e != 0) return e;
  double largest = 0;
  for (int i = 0; i < cols; ++i) largest = std::max(largest, Abs(qr[int64_t(i) * rows + i]));
  double guard = kPivotEpsilon * largest;
  std::copy(y.data(), y.data() + cols, x);
  BackSubstitution(qr.data(), rows, cols, guard, x);
  // Refinement: residual r = b - A x, then g = A^H r.
  for (int i = 0; i < rows; ++i) y[i] = wb[i];
  for (int j = 0; j < cols; ++j)
    for (int i = 0; i < rows; ++i) y[i] -= wa[int64_t(j) * rows + i] * x[j];
  for (int j = 0; j < cols; ++j) {
    T g{};
    for (int i = 0; i < rows; ++i) g += Conj(wa[int64_t(j) * rows + i]) * y[i];
    tau[j] = g;  // the reflectors are no longer needed
  }
  ForwardSubstitutionAdjoint(qr.data(), rows, cols, guard, tau.data());
  BackSubstitution(qr.data(), rows, cols, guard, tau.data());
  for (int j = 0; j < cols; ++j) x[j] += tau[j];
  return 0;
}

// Gauss-Newton refinement of the GCD triple: u (k+1), v (k) and w (m-k+1) with
// u w = f (m+1) and v w = df (m), all monic. The unknowns are the non-leading
// coefficients of w, u and v (in that order), the equations the non-leading
// coefficients of u w - f and v w - df. rho is the weighted residual (largest
// modulus) of the triple returned.
template <class T>
ErrorCode RefineGcd(const LinalgTable& t, const T* f, const T* df, int m, T* u, T* v, int k, T* w, double* rho) {
  MakeMonic(u, k + 1);
  MakeMonic(v, k);
  MakeMonic(w, m - k + 1);
  const int rows = 2 * m - 1, cols = m + k - 1;
  linalg::LapackBuffer<T> jac(int64_t(rows) * std::max(cols, 1)), eq(rows), eqNew(rows), step(std::max(cols, 1)),
      uw(m + 1), vw(m), un(k + 1), vn(k), wn(m - k + 1);
  ScratchBuffer<double> wgt(rows);
  if (!jac.ok() || !eq.ok() || !eqNew.ok() || !step.ok() || !uw.ok() || !vw.ok() || !un.ok() || !vn.ok() ||
      !wn.ok() || !wgt.ok())
    return ErrOutOfMemory;
  for (int i = 1; i <= m; ++i) wgt[i - 1] = CoefficientWeight(f[i]);
  for (int i = 1; i < m; ++i) wgt[m + i - 1] = CoefficientWeight(df[i]);

  // Weighted equations of (u, v, w) into e; returns the residual.
  auto residual = [&](const T* uu, const T* vv, const T* ww, T* e) {
    PolynomialMultiply(uu, k + 1, ww, m - k + 1, uw.data());
    PolynomialMultiply(vv, k, ww, m - k + 1, vw.data());
    for (int i = 1; i <= m; ++i) e[i - 1] = uw[i] - f[i];
    for (int i = 1; i < m; ++i) e[m + i - 1] = vw[i] - df[i];
    double r = 0;
    for (int i = 0; i < rows; ++i) r = std::max(r, wgt[i] * Abs(e[i]));
    return r;
  };
  double current = residual(u, v, w, eq.data());
  for (int iter = 0; iter < kMaxGcdIterations && cols > 0 && current > 0; ++iter) {
    std::fill(jac.data(), jac.data() + int64_t(rows) * cols, T(0));
    auto at = [&](int row, int col) -> T& { return jac[int64_t(col) * rows + row]; };
    for (int j = 1; j <= m - k; ++j) {  // w_j: shifted u in the first block, shifted v in the second
      for (int s = 0; s <= k && j + s <= m; ++s) at(j + s - 1, j - 1) = u[s];
      for (int s = 0; s < k && j + s <= m - 1; ++s) at(m + j + s - 1, j - 1) = v[s];
    }
    for (int j = 1; j <= k; ++j)  // u_j: shifted w in the first block
      for (int s = 0; s <= m - k && j + s <= m; ++s) at(j + s - 1, m - k + j - 1) = w[s];
    for (int j = 1; j < k; ++j)  // v_j: shifted w in the second block
      for (int s = 0; s <= m - k && j + s <= m - 1; ++s) at(m + j + s - 1, m + j - 1) = w[s];
    ErrorCode e = WeightedLeastSquares(t, jac.data(), rows, cols, eq.data(), wgt.data(), step.data());
    if (e != 0) return e;
    std::copy(w, w + m - k + 1, wn.data());
    std::copy(u, u + k + 1, un.data());
    std::copy(v, v + k, vn.data());
    for (int j = 1; j <= m - k; ++j) wn[j] -= step[j - 1];
    for (int j = 1; j <= k; ++j) un[j] -= step[m - k + j - 1];
    for (int j = 1; j < k; ++j) vn[j] -= step[m + j - 1];
    double next = residual(un.data(), vn.data(), wn.data(), eqNew.data());
    if (!(next < current)) break;
    current = next;
    std::copy(wn.data(), wn.data() + m - k + 1, w);
    std::copy(un.data(), un.data() + k + 1, u);
    std::copy(vn.data(), vn.data() + k, v);
    std::copy(eqNew.data(), eqNew.data() + rows, eq.data());
  }
  *rho = current;
  return 0;
}

// Stage I on the monic p of degree n: the distinct roots and their multiplicities.
template <class T>
ErrorCode MultiplicityStructure(const LinalgTable& t, const T* p, int n, double tolerance, Complex* roots,
                                int32_t* multiplicities, int32_t* distinct) {
  const int64_t n64 = n;
  linalg::LapackBuffer<T> f(n + 1), df(std::max(n, 1)), u(n + 1), v(std::max(n, 1)), w(n + 1), syl(2 * n64 * (2 * n64 + 1)),
      vt((2 * n64 + 1) * (2 * n64 + 1)), conv((n64 + 1) * (n64 + 1));
  ScratchBuffer<double> sigmas(std::max<int64_t>(4 * n64 - 3, 2));
  linalg::LapackBuffer<Complex> levelRoots(n);
  if (!f.ok() || !df.ok() || !u.ok() || !v.ok() || !w.ok() || !syl.ok() || !vt.ok() || !conv.ok() || !sigmas.ok() ||
      !levelRoots.ok())
    return ErrOutOfMemory;
  std::copy(p, p + n + 1, f.data());
  int m = n, count = 0;
  double rtol = tolerance, theta = tolerance * kGrowthFactor;
  bool firstLevel = true;
  *distinct = 0;
  for (;;) {
    MakeMonic(f.data(), m + 1);
    for (int i = 0; i < m; ++i) df[i] = double(m - i) * f[i];
    MakeMonic(df.data(), m);
    double largest = 0;
    for (int i = 0; i <= m; ++i) largest = std::max(largest, Abs(f[i]));
    int k = 1;
    if (m == 1) {
      std::copy(f.data(), f.data() + 2, u.data());
    } else {
      double sigmaPrev = 0;
      for (k = 1;; ++k) {
        if (firstLevel && k == n) {  // no GCD of positive degree: every root is simple
          std::copy(p, p + n + 1, u.data());
          break;
        }
        const int rows = m + k, cols = 2 * k + 1;
        auto build = [&]() {
          std::fill(syl.data(), syl.data() + int64_t(rows) * cols, T(0));
          for (int j = 0; j <= k; ++j)
            for (int s = 0; s < m; ++s) syl[int64_t(j) * rows + j + s] = df[s];
          for (int j = 0; j < k; ++j)
            for (int s = 0; s <= m; ++s) syl[int64_t(k + 1 + j) * rows + j + s] = f[s];
        };
        build();
        ErrorCode e = SingularValuesOf<T>(t, syl.data(), rows, cols, sigmas.data(), nullptr);
        if (e != 0) return e;
        double sigma = sigmas[std::min(rows, cols) - 1];
        if (!(sigma < theta * largest || k == m || sigma < kSingularDropRatio * sigmaPrev)) {
          sigmaPrev = sigma;
          continue;
        }
        // The right singular vector of the smallest singular value: the last row of V^H.
        build();
        e = SingularValuesOf<T>(t, syl.data(), rows, cols, sigmas.data(), vt.data());
        if (e != 0) return e;
        for (int j = 0; j <= k; ++j) u[j] = Conj(vt[int64_t(j) * cols + cols - 1]);
        for (int j = 0; j < k; ++j) v[j] = Conj(vt[int64_t(k + 1 + j) * cols + cols - 1]);
        MakeMonic(u.data(), k + 1);
        MakeMonic(v.data(), k);
        // w from u w = f: the convolution matrix of u, (m+1) x (m-k+1).
        const int wLength = m - k + 1;
        std::fill(conv.data(), conv.data() + int64_t(m + 1) * wLength, T(0));
        for (int j = 0; j < wLength; ++j)
          for (int s = 0; s <= k; ++s) conv[int64_t(j) * (m + 1) + j + s] = u[s];
        e = WeightedLeastSquares(t, conv.data(), m + 1, wLength, f.data(), nullptr, w.data());
        if (e != 0) return e;
        double rho = 0;
        e = RefineGcd(t, f.data(), df.data(), m, u.data(), v.data(), k, w.data(), &rho);
        if (e != 0) return e;
        if (!(rho < rtol) && k < m) {
          sigmaPrev = sigma;
          continue;
        }
        rtol = std::max(rtol, kGrowthFactor * rho);
        theta = std::max(theta, kGrowthFactor * sigma / largest);
        break;
      }
    }
    ErrorCode e = CompanionRoots(t, u.data(), k, levelRoots.data());
    if (e != 0) return e;
    if (firstLevel) {
      for (int i = 0; i < k; ++i) {
        roots[i] = levelRoots[i];
        multiplicities[i] = 1;
      }
      count = k;
      *distinct = count;
      if (k == 1) {
        multiplicities[0] = m;
        return 0;
      }
    } else {
      for (int j = 0; j < k; ++j) {
        int nearest = 0;
        double best = std::norm(levelRoots[j] - roots[0]);
        for (int i = 1; i < count; ++i) {
          double dist = std::norm(levelRoots[j] - roots[i]);
          if (dist < best) best = dist, nearest = i;
        }
        multiplicities[nearest] += 1;
        if (k == 1) {
          multiplicities[nearest] += m - 1;
          return 0;
        }
      }
    }
    if (k < 2 || m - k < 1) return 0;
    std::copy(w.data(), w.data() + m - k + 1, f.data());
    m -= k;
    firstLevel = false;
  }
}

// Stage II: the d distinct roots z of the monic p (degree n) refined with the
// multiplicities l fixed. ErrNoConvergence when the step has not become small.
ErrorCode RefineRoots(const Complex* p, int n, Complex* z, const int32_t* l, int d) {
  linalg::LapackBuffer<Complex> jac(int64_t(n) * d), rhs(n), step(d);
  ScratchBuffer<Complex> q(n + 1), col(n + 1), tmp(n + 1);
  ScratchBuffer<double> wgt(n);
  if (!jac.ok() || !rhs.ok() || !step.ok() || !q.ok() || !col.ok() || !tmp.ok() || !wgt.ok()) return ErrOutOfMemory;
  for (int i = 1; i <= n; ++i) wgt[i - 1] = Abs(p[i]) >= 1 ? 1 / Abs(p[i]) : 1;
  bool converged = false;
  double nuPrev = 0;
  // c = c * (x - a), c holding length coefficients.
  auto timesLinear = [&](Complex* c, int64_t length, Complex a) {
    const Complex factor[2] = {Complex(1), -a};
    PolynomialMultiply(c, length, factor, 2, tmp.data());
    std::copy(tmp.data(), tmp.data() + length + 1, c);
  };
  for (int iter = 0; iter < kMaxRefineIterations; ++iter) {
    // q = prod (x - z_j)^(l_j - 1).
    int64_t qLength = 1;
    q[0] = 1;
    for (int j = 0; j < d; ++j)
      for (int r = 1; r < l[j]; ++r) timesLinear(q.data(), qLength++, z[j]);
    // Column j = -l_j q prod_{i != j} (x - z_i): the derivative of the coefficients in z_j.
    for (int j = 0; j < d; ++j) {
      std::copy(q.data(), q.data() + qLength, col.data());
      int64_t length = qLength;
      for (int i = 0; i < d; ++i)
        if (i != j) timesLinear(col.data(), length++, z[i]);
      for (int64_t r = 0; r < n; ++r) jac[r * d + j] = -double(l[j]) * col[r];
    }
    // The coefficients of prod (x - z_j)^(l_j) from the last column.
    timesLinear(col.data(), n, z[d - 1]);
    for (int r = 0; r < n; ++r) {
      rhs[r] = wgt[r] * (col[r + 1] - p[r + 1]);
      for (int j = 0; j < d; ++j) jac[int64_t(r) * d + j] *= wgt[r];
    }
    // An iterate that overflows diverges: no convergence.
    if (!AllFinite(jac.data(), int64_t(n) * d) || !AllFinite(rhs.data(), n)) return ErrNoConvergence;
    ErrorCode e = LeastSquaresComplex(jac.data(), n, d, rhs.data(), 1, step.data());
    if (e == ErrNotFinite) return ErrNoConvergence;
    if (e < 0) return e;
    double nu = 0;
    for (int j = 0; j < d; ++j) nu = std::hypot(nu, Abs(step[j]));
    if (!std::isfinite(nu)) return ErrNoConvergence;
    if (nu < kRefineThreshold) converged = true;
    if (iter > 0) {
      if (nu >= nuPrev) {
        if (converged) break;
      } else if (nu * nu / (nuPrev - nu) < kRefineThreshold) {
        converged = true;
      }
    }
    for (int j = 0; j < d; ++j) z[j] -= step[j];
    nuPrev = nu;
  }
  return converged ? 0 : ErrNoConvergence;
}

struct RootRecord {
  int32_t multiplicity;
  double key;
  Complex root;
};

template <class T>
ErrorCode PolynomialRootsOf(const T* coefficients, int32_t n, int32_t refine, double tolerance, Complex* roots,
                            int32_t* rootCount, Complex* refinedRoots, int32_t* multiplicities,
                            int32_t* refinedCount) {
  if (n < 1) return ErrCountNotPositive;
  if constexpr (kComplex<T>) {
    if (HasNonFiniteComplex(coefficients, n)) return ErrNaNInput;
  } else {
    if (HasNonFinite(coefficients, n)) return ErrNaNInput;
  }
  if (!(tolerance > 0)) tolerance = kDefaultRootTolerance;
  while (n > 0 && coefficients[n - 1] == T(0)) --n;
  if (n == 0) return ErrPolynomialZero;
  if (n == 1) return ErrOrderNotPositive;
  int32_t zeros = 0;
  while (coefficients[zeros] == T(0)) ++zeros;
  const T* a = coefficients + zeros;
  n -= zeros;
  *rootCount = *refinedCount = 0;
  if (n == 1) {
    roots[0] = refinedRoots[0] = 0;
    multiplicities[0] = zeros;
    *rootCount = *refinedCount = 1;
    return 0;
  }
  if (n - 1 > kMaxRootsDegree) return ErrArrayTooLarge;
  const int degree = n - 1;
  ScratchBuffer<T> p(n);
  ScratchBuffer<Complex> pc(n);
  if (!p.ok() || !pc.ok()) return ErrOutOfMemory;
  auto unscaled = [&]() {
    for (int i = 0; i < n; ++i) p[i] = a[n - 1 - i];
    MakeMonic(p.data(), n);
  };
  unscaled();
  // Scale x so that the constant term has modulus 1.
  double s = std::pow(Abs(p[degree]), 1.0 / degree);
  if (s != 1) {
    double sk = 1;
    for (int k = 1; k <= degree; ++k) {
      sk *= s;
      p[k] /= sk;
    }
    bool finite = true;
    for (int k = 0; k <= degree; ++k) finite = finite && std::isfinite(Abs(p[k]));
    if (!finite) {
      unscaled();
      s = 1;
    }
  }
  const LinalgTable* t = Linalg();
  if (t == nullptr) return ErrInternal;

  int32_t d = 0;
  ErrorCode e = MultiplicityStructure(*t, p.data(), degree, tolerance, roots, multiplicities, &d);
  // Stage I overflowing (coefficients of extreme range) is an inconsistent structure.
  if (e == ErrNotFinite) {
    std::fill(multiplicities, multiplicities + degree, 0);
    d = 0;
  } else if (e != 0) {
    return e;
  }
  if (refine) {
    ScratchBuffer<RootRecord> records(d);
    if (!records.ok()) return ErrOutOfMemory;
    for (int i = 0; i < d; ++i) {
      double key = kComplex<T> ? Abs(roots[i]) : std::norm(roots[i]);
      records[i] = RootRecord{multiplicities[i], key, roots[i]};
    }
    // Decreasing key; equal keys (conjugate pairs) by decreasing real, then imaginary part.
    std::sort(records.data(), records.data() + d, [](const RootRecord& x, const RootRecord& y) {
      if (x.key != y.key) return x.key > y.key;
      if (x.root.real() != y.root.real()) return x.root.real() > y.root.real();
      return x.root.imag() > y.root.imag();
    });
    for (int i = 0; i < d; ++i) {
      roots[i] = refinedRoots[i] = records[i].root;
      multiplicities[i] = records[i].multiplicity;
    }
  }
  if (s != 1)
    for (int i = 0; i < d; ++i) roots[i] *= s;
  *rootCount = d;
  if (zeros > 0) {
    roots[d] = 0;
    *rootCount = d + 1;
    if (!refine) multiplicities[d] = zeros;
  }
  double total = 0;
  for (int i = 0; i < d; ++i) total += multiplicities[i];
  if (total == degree) {
    if (!refine) return 0;
    for (int i = 0; i < n; ++i) pc[i] = p[i];
    e = RefineRoots(pc.data(), degree, refinedRoots, multiplicities, d);
    if (e == 0) {
      for (int i = 0; i < d; ++i) {
        refinedRoots[i] *= s;
        if (roots[i].imag() == 0 && std::fabs(refinedRoots[i].imag()) < (degree + 1) * kPivotEpsilon)
          refinedRoots[i].imag(0);
      }
      *refinedCount = d;
      if (zeros > 0) {
        refinedRoots[d] = 0;
        multiplicities[d] = zeros;
        *refinedCount = d + 1;
      }
      return 0;
    }
    if (e != ErrNoConvergence) return e;
  }
  // Fallback: the companion eigenvalues of the unscaled polynomial, equal ones grouped.
  unscaled();
  e = CompanionRoots(*t, p.data(), degree, refinedRoots);
  if (e != 0) return e;
  int32_t kept = 0;
  for (int i = 0; i < degree; ++i) {
    int j = 0;
    while (j < kept && refinedRoots[j] != refinedRoots[i]) ++j;
    if (j < kept) {
      ++multiplicities[j];
    } else {
      refinedRoots[kept] = refinedRoots[i];
      multiplicities[kept++] = 1;
    }
  }
  if (zeros > 0) {
    refinedRoots[kept] = 0;
    multiplicities[kept++] = zeros;
  }
  if (refine) {
    *refinedCount = kept;
  } else {
    std::copy(refinedRoots, refinedRoots + kept, roots);
    *rootCount = kept;
    *refinedCount = 0;
  }
  return 0;
}

}  // namespace

ErrorCode PolynomialRootsComplex(const Complex* coefficients, int32_t n, int32_t refine, double tolerance,
                                 Complex* roots, int32_t* rootCount, Complex* refinedRoots, int32_t* multiplicities,
                                 int32_t* refinedCount) {
  return PolynomialRootsOf(coefficients, n, refine != 0, tolerance, roots, rootCount, refinedRoots, multiplicities,
                           refinedCount);
}

ErrorCode PolynomialRootsReal(const double* coefficients, int32_t n, int32_t refine, double tolerance,
                              Complex* roots, int32_t* rootCount, Complex* refinedRoots, int32_t* multiplicities,
                              int32_t* refinedCount) {
  return PolynomialRootsOf(coefficients, n, refine != 0, tolerance, roots, rootCount, refinedRoots, multiplicities,
                           refinedCount);
}

}  // namespace anakit
