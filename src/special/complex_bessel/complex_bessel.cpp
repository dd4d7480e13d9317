// Core routines of the complex Bessel family: one kernel call for one value, the
// kernel status mapped to library codes, and the spherical transformation.
#include "anakit/complex_bessel.hpp"

#include <cmath>
#include <limits>

#include "special/complex_bessel/bessel_kernels.hpp"

namespace anakit {
namespace {

using namespace complex_bessel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kOne = 1;

ErrorCode MapKernelStatus(int32_t ierr) {
  switch (ierr) {
    case 0: return 0;
    case 1: return ErrBesselInput;
    case 2: return ErrBesselOverflow;
    case 3: return WarnBesselPartialLoss;
    case 4: return ErrBesselTotalLoss;
    case 5: return ErrNoConvergence;
    default: return ErrInternal;
  }
}

bool HasNaN(Complex z) { return std::isnan(z.real()) || std::isnan(z.imag()); }

// The error value of a failed call.
ErrorCode Fail(Complex* out, ErrorCode code) {
  if (out) *out = Complex(kNaN, kNaN);
  return code;
}

// The kernels' KODE: 1 plain, 2 scaled; any other flag becomes 0, which they refuse
// as an input error (scaling + 1 would overflow for the largest flag).
int32_t Kode(int32_t scaling) { return scaling == 0 ? 1 : scaling == 1 ? 2 : 0; }

// A Bessel-type kernel call at order v: kernel(zr, zi, fnu, kode, n, cyr, cyi, nz, ierr),
// with the extra arguments the kernel needs bound into call.
template <class Call>
int32_t CallKernel(Complex z, double v, int32_t scaling, Complex& w, Call call) {
  double zr = z.real(), zi = z.imag(), re = 0, im = 0;
  int32_t kode = Kode(scaling), nz = 0, ierr = 0;
  call(&zr, &zi, &v, &kode, &re, &im, &nz, &ierr);
  w = Complex(re, im);
  return ierr;
}

// Null pointers (no write) and NaN arguments, which the kernels' comparisons would let
// through, are input errors; zv receives z.
ErrorCode Screen(const Complex* z, double v, Complex* out, Complex& zv) {
  if (!z || !out) return ErrBesselInput;
  zv = *z;
  if (HasNaN(zv) || std::isnan(v)) return Fail(out, ErrBesselInput);
  return 0;
}

template <class Call>
ErrorCode Plain(const Complex* z, double v, int32_t scaling, Complex* out, Call call) {
  Complex zv, w;
  if (ErrorCode bad = Screen(z, v, out, zv)) return bad;
  ErrorCode code = MapKernelStatus(CallKernel(zv, v, scaling, w, call));
  if (code < 0) return Fail(out, code);
  *out = w;
  return code;
}

// f_v(z) = sqrt(pi/(2z)) F_{v+1/2}(z); the factor is formed before the kernel runs.
template <class Call>
ErrorCode Spherical(const Complex* z, double v, int32_t scaling, Complex* out, Call call) {
  Complex zv;
  if (ErrorCode bad = Screen(z, v, out, zv)) return bad;
  if (zv == Complex(0.0, 0.0)) return Fail(out, ErrBesselInput);
  if (zv.imag() == 0) zv = Complex(zv.real(), 0.0);  // -0 on the cut counts as +0
  // sqrt(pi/(2z)) on the principal branch, continuous from above on the negative axis.
  Complex factor = std::sqrt(M_PI / 2.0) / std::sqrt(zv);
  Complex w;
  if (CallKernel(zv, v + 0.5, scaling, w, call) != 0) return Fail(out, ErrInternal);
  *out = w * factor;
  return 0;
}

auto BesselCall(void (*kernel)(const double*, const double*, const double*, const int32_t*, const int32_t*,
                               double*, double*, int32_t*, int32_t*)) {
  return [kernel](const double* zr, const double* zi, const double* fnu, const int32_t* kode, double* re,
                  double* im, int32_t* nz, int32_t* ierr) { kernel(zr, zi, fnu, kode, &kOne, re, im, nz, ierr); };
}

auto YCall() {
  return [](const double* zr, const double* zi, const double* fnu, const int32_t* kode, double* re, double* im,
            int32_t* nz, int32_t* ierr) {
    double workRe = 0, workIm = 0;  // the one-element work area
    KernelBesselY(zr, zi, fnu, kode, &kOne, re, im, nz, &workRe, &workIm, ierr);
  };
}

auto HankelCall(int32_t kind) {
  return [kind](const double* zr, const double* zi, const double* fnu, const int32_t* kode, double* re,
                double* im, int32_t* nz, int32_t* ierr) { KernelHankel(zr, zi, fnu, kode, &kind, &kOne, re, im, nz, ierr); };
}

ErrorCode Airy(const Complex* z, int32_t id, int32_t scaling, Complex* out, bool bi) {
  Complex zv;
  if (ErrorCode bad = Screen(z, 0.0, out, zv)) return bad;
  double zr = zv.real(), zi = zv.imag(), re = 0, im = 0;
  int32_t kode = Kode(scaling), nz = 0, ierr = 0;
  if (bi) {
    KernelAiryBi(&zr, &zi, &id, &kode, &re, &im, &ierr);
  } else {
    KernelAiryAi(&zr, &zi, &id, &kode, &re, &im, &nz, &ierr);
  }
  ErrorCode code = MapKernelStatus(ierr);
  if (code < 0) return Fail(out, code);
  *out = Complex(re, im);
  return code;
}

}  // namespace

ErrorCode ComplexBesselJ(const Complex* z, double v, int32_t scaling, Complex* out) {
  return Plain(z, v, scaling, out, BesselCall(KernelBesselJ));
}
ErrorCode ComplexBesselY(const Complex* z, double v, int32_t scaling, Complex* out) {
  return Plain(z, v, scaling, out, YCall());
}
ErrorCode ComplexBesselI(const Complex* z, double v, int32_t scaling, Complex* out) {
  return Plain(z, v, scaling, out, BesselCall(KernelBesselI));
}
ErrorCode ComplexBesselK(const Complex* z, double v, int32_t scaling, Complex* out) {
  return Plain(z, v, scaling, out, BesselCall(KernelBesselK));
}
ErrorCode ComplexHankel(const Complex* z, double v, int32_t kind, int32_t scaling, Complex* out) {
  return Plain(z, v, scaling, out, HankelCall(kind));
}
ErrorCode ComplexAiryAi(const Complex* z, int32_t id, int32_t scaling, Complex* out) {
  return Airy(z, id, scaling, out, false);
}
ErrorCode ComplexAiryBi(const Complex* z, int32_t id, int32_t scaling, Complex* out) {
  return Airy(z, id, scaling, out, true);
}
ErrorCode ComplexSphericalJ(const Complex* z, double v, int32_t scaling, Complex* out) {
  return Spherical(z, v, scaling, out, BesselCall(KernelBesselJ));
}
ErrorCode ComplexSphericalY(const Complex* z, double v, int32_t scaling, Complex* out) {
  return Spherical(z, v, scaling, out, YCall());
}
ErrorCode ComplexSphericalHankel(const Complex* z, double v, int32_t kind, int32_t scaling, Complex* out) {
  return Spherical(z, v, scaling, out, HankelCall(kind));
}

}  // namespace anakit
