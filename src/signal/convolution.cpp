// One-dimensional convolution of real and complex sequences: direct summation, or
// the product of spectra at the fast FFT size L >= n+m-1.
#include <algorithm>
#include <cstring>

#include "anakit/convolution.hpp"
#include "fft/fft_scoped_plans.hpp"
#include "host/scratch.hpp"
#include "host/target_clones.hpp"
#include "signal/convolution_kernels.hpp"
#include "signal/convolution_internal.hpp"

namespace anakit {

namespace convolution {

ErrorCode FastLength(int64_t outputs, int32_t* length) {
  *length = outputs <= INT32_MAX ? NextFastFftSize(int32_t(outputs)) : 0;
  return *length > 0 ? 0 : ErrOutOfMemory;
}

namespace {

// Zero-padded copy of x (length n) into u (length L), reversed when asked.
void Stage(const double* x, int32_t n, bool reversed, double* u, int32_t L) {
  if (reversed) {
    std::reverse_copy(x, x + n, u);
  } else {
    std::copy(x, x + n, u);
  }
  std::fill(u + n, u + L, 0.0);
}

}  // namespace

ErrorCode FftConvolveReal(const double* x, int32_t n, bool reverseX, const double* y, int32_t m, double* out) {
  const int64_t outputs = int64_t(n) + m - 1;
  int32_t L;
  if (ErrorCode e = FastLength(outputs, &L)) return e;
  ScratchBuffer<double> scratch(3 * int64_t(L));
  if (!scratch.ok()) return ErrOutOfMemory;
  ScopedFftPlan plan(L);
  if (!plan.get()) return ErrOutOfMemory;
  double* u = scratch.data();
  double* hx = u + L;
  double* hy = hx + L;
  Stage(x, n, reverseX, u, L);
  if (ErrorCode e = RealFft(plan.get(), u, hx, 1, 1, L)) return e;
  Stage(y, m, false, u, L);
  if (ErrorCode e = RealFft(plan.get(), u, hy, 1, 1, L)) return e;
  MultiplyHalfcomplex(hx, hy, L);
  if (ErrorCode e = InverseRealFft(plan.get(), hx, u, 1, 1, L)) return e;
  std::copy(u, u + outputs, out);
  return 0;
}

ErrorCode FftAutocorrelateReal(const double* x, int32_t n, double* out) {
  int32_t L;
  if (ErrorCode e = FastLength(2 * int64_t(n) - 1, &L)) return e;
  ScratchBuffer<double> scratch(2 * int64_t(L));
  if (!scratch.ok()) return ErrOutOfMemory;
  ScopedFftPlan plan(L);
  if (!plan.get()) return ErrOutOfMemory;
  double* u = scratch.data();
  double* h = u + L;
  Stage(x, n, false, u, L);
  if (ErrorCode e = RealFft(plan.get(), u, h, 1, 1, L)) return e;
  h[0] *= h[0];
  for (int32_t k = 1, r = L - 1; k < r; ++k, --r) {
    h[k] = h[k] * h[k] + h[r] * h[r];
    h[r] = 0;
  }
  if (L % 2 == 0) h[L / 2] *= h[L / 2];
  // u is the circular autocorrelation: lags 0..n-1 at the front, negative lags at the end.
  if (ErrorCode e = InverseRealFft(plan.get(), h, u, 1, 1, L)) return e;
  std::copy(u, u + n, out + (n - 1));
  std::copy(u + (L - (n - 1)), u + L, out);
  return 0;
}

ErrorCode FftConvolveComplex(const Complex* x, int32_t n, const Complex* y, int32_t m, Complex* out) {
  const int64_t outputs = int64_t(n) + m - 1;
  int32_t L;
  if (ErrorCode e = FastLength(outputs, &L)) return e;
  ScratchBuffer<double> scratch(6 * int64_t(L));
  if (!scratch.ok()) return ErrOutOfMemory;
  ScopedFftPlan plan(L);
  if (!plan.get()) return ErrOutOfMemory;
  // Split staging (re, im) and spectra, so that the transforms run with unit strides.
  double* re = scratch.data();
  double* im = re + L;
  double* xr = im + L;
  double* xi = xr + L;
  double* yr = xi + L;
  double* yi = yr + L;
  auto stage = [&](const Complex* z, int32_t len) {
    for (int32_t j = 0; j < len; ++j) {
      re[j] = z[j].real();
      im[j] = z[j].imag();
    }
    std::fill(re + len, re + L, 0.0);
    std::fill(im + len, im + L, 0.0);
  };
  stage(x, n);
  if (ErrorCode e = ComplexFft(plan.get(), re, im, xr, xi, 1, 1, L)) return e;
  stage(y, m);
  if (ErrorCode e = ComplexFft(plan.get(), re, im, yr, yi, 1, 1, L)) return e;
  for (int32_t k = 0; k < L; ++k) {
    const double a = xr[k], b = xi[k], c = yr[k], d = yi[k];
    xr[k] = a * c - b * d;
    xi[k] = a * d + b * c;
  }
  if (ErrorCode e = InverseComplexFft(plan.get(), xr, xi, re, im, 1, 1, L)) return e;
  for (int64_t k = 0; k < outputs; ++k) out[k] = Complex(re[k], im[k]);
  return 0;
}

namespace {

template <class T>
void Accumulate(const T* a, int64_t p, const T* b, int64_t q, T* out) {
  AccumulateProducts(a, p, b, q, out);
}

// The real kernel is also built for AVX2 and chosen at load time; without FMA the
// products and sums round exactly as in the baseline build.
template <>
ANAKIT_TARGET_CLONES("avx2", "default") void Accumulate<double>(const double* a, int64_t p,
                                                                         const double* b, int64_t q, double* out) {
  AccumulateProducts(a, p, b, q, out);
}

}  // namespace

template <class T>
void DirectConvolve(const T* x, int32_t n, const T* y, int32_t m, T* out) {
  std::fill(out, out + (int64_t(n) + m - 1), T(0));
  if (n >= m) {
    Accumulate(x, n, y, m, out);
  } else {
    Accumulate(y, m, x, n, out);
  }
}
template void DirectConvolve<double>(const double*, int32_t, const double*, int32_t, double*);
template void DirectConvolve<Complex>(const Complex*, int32_t, const Complex*, int32_t, Complex*);

}  // namespace convolution

ErrorCode ConvolveReal(const double* x, int32_t n, const double* y, int32_t m, int32_t method, double* out) {
  if (n < 1 || m < 1) return ErrCountNotPositive;
  if (method == 0) {
    convolution::DirectConvolve(x, n, y, m, out);
    return 0;
  }
  if (method == 1) return convolution::FftConvolveReal(x, n, false, y, m, out);
  return ErrInvalidOption;
}

ErrorCode ConvolveComplex(const Complex* x, int32_t n, const Complex* y, int32_t m, Complex* out, int32_t method) {
  if (n < 1 || m < 1) return ErrCountNotPositive;
  if (method == 0) {
    convolution::DirectConvolve(x, n, y, m, out);
    return 0;
  }
  if (method == 1) return convolution::FftConvolveComplex(x, n, y, m, out);
  return ErrInvalidOption;
}

}  // namespace anakit
