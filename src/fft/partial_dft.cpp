// The partial DFT: M consecutive bins of an L = P*Q point DFT from P decimated
// branches, X_(b+k) = sum_p exp(-2 pi i p (b+k) / L) Y_p[(b+k) mod Q], where Y_p is
// the Q-point DFT of x[p], x[p+P], x[p+2P], ...
#include <algorithm>
#include <cmath>
#include <numbers>

#include "anakit/spectra.hpp"
#include "host/scratch.hpp"

namespace anakit {

namespace {

// The twiddle recurrence is re-seeded from a direct evaluation this often, so that its
// rounding error stays that of a few hundred products.
constexpr int32_t kReseedInterval = 256;
// The work of a Q-point branch transform, in complex multiply-adds per point and
// level, against which the direct sums are weighed.
constexpr double kTransformCostPerPoint = 4;

int64_t Modulo(int64_t a, int64_t m) {
  int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// exp(-2 pi i t / L) for an integer t reduced modulo L.
Complex Twiddle(int64_t t, int64_t L) {
  const double angle = -2.0 * std::numbers::pi * (double(t) / double(L));
  return Complex(std::cos(angle), std::sin(angle));
}

// Folds x (count values) in place into its first L values.
template <class T>
void Fold(T* x, int64_t count, int64_t L) {
  for (int64_t start = L; start < count; start += L) {
    const int64_t len = std::min(L, count - start);
    for (int64_t j = 0; j < len; ++j) x[j] += x[start + j];
  }
}

// out[k] += Y[(c + k) mod Q] * exp(-2 pi i p (b mod L + k) / L), k < M.
template <class Bin>
void AddBranch(int64_t p, int64_t bModL, int64_t L, int32_t Q, int32_t c, Complex* out, int32_t M, Bin bin) {
  const Complex step = Twiddle(p, L);
  Complex w;
  int32_t j = c;
  for (int32_t k = 0; k < M; ++k) {
    if (k % kReseedInterval == 0) {
      const unsigned __int128 t = (unsigned __int128)(p) * uint64_t(Modulo(bModL + k, L));
      w = Twiddle(int64_t(t % uint64_t(L)), L);
    }
    const Complex y = bin(j);
    out[k] += Complex(y.real() * w.real() - y.imag() * w.imag(), y.real() * w.imag() + y.imag() * w.real());
    w = Complex(w.real() * step.real() - w.imag() * step.imag(), w.real() * step.imag() + w.imag() * step.real());
    if (++j == Q) j = 0;
  }
}

bool Inconsistent(const FftPlan* plan, int32_t count, int32_t P, int32_t Q) {
  return count < 1 || P < 1 || Q < 1 || !plan || FftPlanSize(plan) != Q;
}

}  // namespace

Complex HalfcomplexBin(const double* h, int32_t Q, int32_t j) {
  if (j == 0 || j == Q - j) return Complex(h[j], 0.0);
  if (j < Q - j) return Complex(h[j], h[Q - j]);
  return Complex(h[Q - j], -h[j]);
}

namespace {

// The branch transform of either element type: Run gathers gather(j), j < Q, and
// transforms it; Bin(scratch, Q, j) is then bin j of the branch's Q-point DFT.
template <class T>
struct BranchTransform;

template <>
struct BranchTransform<Complex> {
  static constexpr int kScratchPerPoint = 4;  // input and spectrum, split parts
  template <class Gather>
  static ErrorCode Run(const FftPlan* plan, int32_t Q, double* scratch, Gather gather) {
    double* re = scratch;
    double* im = re + Q;
    for (int32_t j = 0; j < Q; ++j) {
      const Complex z = gather(j);
      re[j] = z.real();
      im[j] = z.imag();
    }
    return ComplexFft(plan, re, im, scratch + 2 * int64_t(Q), scratch + 3 * int64_t(Q), 1, 1, Q);
  }
  static Complex Bin(const double* scratch, int32_t Q, int32_t j) {
    return Complex(scratch[2 * int64_t(Q) + j], scratch[3 * int64_t(Q) + j]);
  }
};

template <>
struct BranchTransform<double> {
  static constexpr int kScratchPerPoint = 2;  // input and halfcomplex spectrum
  template <class Gather>
  static ErrorCode Run(const FftPlan* plan, int32_t Q, double* scratch, Gather gather) {
    for (int32_t j = 0; j < Q; ++j) scratch[j] = gather(j);
    return RealFft(plan, scratch, scratch + Q, 1, 1, Q);
  }
  static Complex Bin(const double* scratch, int32_t Q, int32_t j) { return HalfcomplexBin(scratch + Q, Q, j); }
};

template <class T>
ErrorCode ZoomAny(const FftPlan* plan, T* x, int32_t count, int32_t P, int32_t Q, int32_t b, Complex* out,
                  int32_t M) {
  if (Inconsistent(plan, count, P, Q)) return -1;
  const int64_t L = int64_t(P) * Q;
  Fold(x, count, L);
  const int64_t used = std::min<int64_t>(count, L);
  // The DFT is L-periodic: bins past the first L repeat the first ones.
  const int32_t distinct = int32_t(std::min<int64_t>(M, L));
  for (int32_t k = 0; k < distinct; ++k) out[k] = Complex(0, 0);
  const int64_t bModL = Modulo(b, L);
  const int32_t c = int32_t(Modulo(b, Q));
  // Branch p reads x[p + P j]: branches from the used count on hold only zeros.
  const int64_t branches = std::min<int64_t>(P, used);
  const double directCost = double(used) * distinct;
  const double branchCost = double(branches) * (distinct + kTransformCostPerPoint * Q * std::log2(2.0 * Q));
  if (directCost <= branchCost) {
    // Few samples for the bins asked (a branch of one sample has a constant spectrum):
    // X_(b+k) = sum_t x_t exp(-2 pi i t (b+k) / L) directly.
    for (int64_t t = 0; t < used; ++t) {
      const Complex v(x[t]);
      AddBranch(t, bModL, L, Q, c, out, distinct, [v](int32_t) { return v; });
    }
  } else {
    ScratchBuffer<double> scratch(BranchTransform<T>::kScratchPerPoint * int64_t(Q));
    if (!scratch.ok()) return ErrOutOfMemory;
    const double* work = scratch.data();
    for (int64_t p = 0; p < branches; ++p) {
      ErrorCode e = BranchTransform<T>::Run(plan, Q, scratch.data(), [&](int32_t j) {
        const int64_t at = p + int64_t(P) * j;
        return at < used ? x[at] : T(0);
      });
      if (e != 0) return e;
      AddBranch(p, bModL, L, Q, c, out, distinct,
                [work, Q](int32_t j) { return BranchTransform<T>::Bin(work, Q, j); });
    }
  }
  for (int32_t k = distinct; k < M; ++k) out[k] = out[k - distinct];
  return 0;
}

}  // namespace

ErrorCode ZoomDft(const FftPlan* plan, Complex* x, int32_t count, int32_t P, int32_t Q, int32_t b, Complex* out,
                  int32_t M) {
  return ZoomAny(plan, x, count, P, Q, b, out, M);
}

ErrorCode ZoomDftReal(const FftPlan* plan, double* x, int32_t count, int32_t P, int32_t Q, int32_t b, Complex* out,
                      int32_t M) {
  return ZoomAny(plan, x, count, P, Q, b, out, M);
}

}  // namespace anakit
