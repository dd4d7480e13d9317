// SIMD lanes for the FFT kernels: double (one lane), Vec2 (SSE2) and Vec4 (AVX2),
// as GCC vector types. Only builtins are used, so that a translation unit compiled
// for another instruction set (#pragma GCC target) shares no inline code with the
// rest of the library; everything sits in an unnamed namespace for the same reason.
// The AVX2 unit defines ANAKIT_FFT_AVX2 (g++ does not update __AVX2__ / __FMA__ for a
// target pragma in C++).
#pragma once

#include <cstdint>

#define ANAKIT_FFT_INLINE inline __attribute__((always_inline))

namespace anakit::fft_kernels {
namespace {

typedef double Vec2 __attribute__((vector_size(16)));
typedef double Vec4 __attribute__((vector_size(32)));
typedef double Vec8 __attribute__((vector_size(64)));

template <class V>
struct Lanes;

template <>
struct Lanes<double> {
  static constexpr int kCount = 1;
  using Narrower = double;
  static double Load(const double* p) { return *p; }
  static void Store(double* p, double v) { *p = v; }
  static double LoadReversed(const double* p) { return *p; }
  static void StoreReversed(double* p, double v) { *p = v; }
  static double LoadStrided(const double* p, int64_t) { return *p; }
  static void StoreStrided(double* p, int64_t, double v) { *p = v; }
  static void Transpose(double*) {}
  static double LastLaneMask() { return 0.0; }
  static void LoadInterleaved(const double* p, double& re, double& im) {
    re = p[0];
    im = p[1];
  }
  static void StoreInterleaved(double* p, double re, double im) {
    p[0] = re;
    p[1] = im;
  }
};

template <>
struct Lanes<Vec2> {
  static constexpr int kCount = 2;
  using Narrower = double;
  static Vec2 Load(const double* p) {
    Vec2 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(double* p, Vec2 v) { __builtin_memcpy(p, &v, sizeof v); }
  static Vec2 LoadReversed(const double* p) { const auto v = Load(p);
    return __builtin_shufflevector(v, v, 1, 0); }
  static void StoreReversed(double* p, Vec2 v) { Store(p, __builtin_shufflevector(v, v, 1, 0)); }
  static Vec2 LoadStrided(const double* p, int64_t s) { return Vec2{p[0], p[s]}; }
  static void StoreStrided(double* p, int64_t s, Vec2 v) {
    p[0] = v[0];
    p[s] = v[1];
  }
  static Vec2 LastLaneMask() { return Vec2{1.0, 0.0}; }
  // Two complex values (re, im, re, im) to and from split lanes.
  static void LoadInterleaved(const double* p, Vec2& re, Vec2& im) {
    const Vec2 a = Load(p), b = Load(p + 2);
    re = __builtin_shufflevector(a, b, 0, 2);
    im = __builtin_shufflevector(a, b, 1, 3);
  }
  static void StoreInterleaved(double* p, Vec2 re, Vec2 im) {
    Store(p, __builtin_shufflevector(re, im, 0, 2));
    Store(p + 2, __builtin_shufflevector(re, im, 1, 3));
  }
  static void Transpose(Vec2* r) {
    Vec2 a = __builtin_shufflevector(r[0], r[1], 0, 2);
    Vec2 b = __builtin_shufflevector(r[0], r[1], 1, 3);
    r[0] = a;
    r[1] = b;
  }
};

#if defined(ANAKIT_FFT_AVX2) || defined(ANAKIT_FFT_AVX512)  // 4 lanes: the AVX2 and AVX-512 units
template <>
struct Lanes<Vec4> {
  static constexpr int kCount = 4;
  using Narrower = Vec2;
  static Vec4 Load(const double* p) {
    Vec4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(double* p, Vec4 v) { __builtin_memcpy(p, &v, sizeof v); }
  static Vec4 LoadReversed(const double* p) { const auto v = Load(p);
    return __builtin_shufflevector(v, v, 3, 2, 1, 0); }
  static void StoreReversed(double* p, Vec4 v) { Store(p, __builtin_shufflevector(v, v, 3, 2, 1, 0)); }
  static Vec4 LoadStrided(const double* p, int64_t s) { return Vec4{p[0], p[s], p[2 * s], p[3 * s]}; }
  static void StoreStrided(double* p, int64_t s, Vec4 v) {
    p[0] = v[0];
    p[s] = v[1];
    p[2 * s] = v[2];
    p[3 * s] = v[3];
  }
  static Vec4 LastLaneMask() { return Vec4{1.0, 1.0, 1.0, 0.0}; }
  static void LoadInterleaved(const double* p, Vec4& re, Vec4& im) {
    const Vec4 a = Load(p), b = Load(p + 4);
    re = __builtin_shufflevector(a, b, 0, 2, 4, 6);
    im = __builtin_shufflevector(a, b, 1, 3, 5, 7);
  }
  static void StoreInterleaved(double* p, Vec4 re, Vec4 im) {
    Store(p, __builtin_shufflevector(re, im, 0, 4, 1, 5));
    Store(p + 4, __builtin_shufflevector(re, im, 2, 6, 3, 7));
  }
  // 4x4 transpose of r[0..3] (lane j of r[i] becomes lane i of r[j]).
  static void Transpose(Vec4* r) {
    Vec4 t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 2, 6);
    Vec4 t1 = __builtin_shufflevector(r[0], r[1], 1, 5, 3, 7);
    Vec4 t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 2, 6);
    Vec4 t3 = __builtin_shufflevector(r[2], r[3], 1, 5, 3, 7);
    r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    r[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    r[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
  }
};
#endif

#if defined(ANAKIT_FFT_AVX512)  // only the AVX-512 translation unit uses 8 lanes
template <>
struct Lanes<Vec8> {
  static constexpr int kCount = 8;
  using Narrower = Vec4;
  static Vec8 Load(const double* p) {
    Vec8 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(double* p, Vec8 v) { __builtin_memcpy(p, &v, sizeof v); }
  static Vec8 LoadReversed(const double* p) { const auto v = Load(p);
    return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0); }
  static void StoreReversed(double* p, Vec8 v) { Store(p, __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0)); }
  static Vec8 LoadStrided(const double* p, int64_t s) {
    return Vec8{p[0], p[s], p[2 * s], p[3 * s], p[4 * s], p[5 * s], p[6 * s], p[7 * s]};
  }
  static void StoreStrided(double* p, int64_t s, Vec8 v) {
    for (int j = 0; j < 8; ++j) p[j * s] = v[j];
  }
  static Vec8 LastLaneMask() { return Vec8{1, 1, 1, 1, 1, 1, 1, 0}; }
  static void LoadInterleaved(const double* p, Vec8& re, Vec8& im) {
    const Vec8 a = Load(p), b = Load(p + 8);
    re = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
    im = __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
  }
  static void StoreInterleaved(double* p, Vec8 re, Vec8 im) {
    Store(p, __builtin_shufflevector(re, im, 0, 8, 1, 9, 2, 10, 3, 11));
    Store(p + 8, __builtin_shufflevector(re, im, 4, 12, 5, 13, 6, 14, 7, 15));
  }
  // 8x8 transpose in three rounds of pairwise interleaving.
  static void Transpose(Vec8* r) {
    Vec8 a[8], b[8];
    for (int i = 0; i < 8; i += 2) {
      a[i] = __builtin_shufflevector(r[i], r[i + 1], 0, 8, 2, 10, 4, 12, 6, 14);
      a[i + 1] = __builtin_shufflevector(r[i], r[i + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    for (int i = 0; i < 8; i += 4) {
      for (int j = 0; j < 2; ++j) {
        b[i + j] = __builtin_shufflevector(a[i + j], a[i + j + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        b[i + j + 2] = __builtin_shufflevector(a[i + j], a[i + j + 2], 2, 3, 10, 11, 6, 7, 14, 15);
      }
    }
    for (int j = 0; j < 4; ++j) {
      r[j] = __builtin_shufflevector(b[j], b[j + 4], 0, 1, 2, 3, 8, 9, 10, 11);
      r[j + 4] = __builtin_shufflevector(b[j], b[j + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
  }
};
#endif

template <class V>
inline V Splat(double c) {
  return V{} + c;
}

// Fused where the translation unit's instruction set has FMA, a product and a sum
// otherwise.
#if defined(ANAKIT_FFT_AVX2) || defined(ANAKIT_FFT_AVX512)
inline double MulAdd(double a, double b, double c) { return __builtin_fma(a, b, c); }
inline double MulSub(double a, double b, double c) { return __builtin_fma(a, b, -c); }
inline double NegMulAdd(double a, double b, double c) { return __builtin_fma(-a, b, c); }
inline Vec2 MulAdd(Vec2 a, Vec2 b, Vec2 c) { return __builtin_ia32_vfmaddpd(a, b, c); }
inline Vec2 MulSub(Vec2 a, Vec2 b, Vec2 c) { return __builtin_ia32_vfmaddpd(a, b, -c); }
inline Vec2 NegMulAdd(Vec2 a, Vec2 b, Vec2 c) { return __builtin_ia32_vfmaddpd(-a, b, c); }
inline Vec4 MulAdd(Vec4 a, Vec4 b, Vec4 c) { return __builtin_ia32_vfmaddpd256(a, b, c); }
inline Vec4 MulSub(Vec4 a, Vec4 b, Vec4 c) { return __builtin_ia32_vfmaddpd256(a, b, -c); }
inline Vec4 NegMulAdd(Vec4 a, Vec4 b, Vec4 c) { return __builtin_ia32_vfmaddpd256(-a, b, c); }
#endif
#if defined(ANAKIT_FFT_AVX512)
inline Vec8 MulAdd(Vec8 a, Vec8 b, Vec8 c) { return __builtin_ia32_vfmaddpd512_mask(a, b, c, -1, 4); }
inline Vec8 MulSub(Vec8 a, Vec8 b, Vec8 c) { return __builtin_ia32_vfmaddpd512_mask(a, b, -c, -1, 4); }
inline Vec8 NegMulAdd(Vec8 a, Vec8 b, Vec8 c) { return __builtin_ia32_vfmaddpd512_mask(-a, b, c, -1, 4); }
#endif
#if !defined(ANAKIT_FFT_AVX2) && !defined(ANAKIT_FFT_AVX512)
template <class V>
inline V MulAdd(V a, V b, V c) {
  return a * b + c;
}
template <class V>
inline V MulSub(V a, V b, V c) {
  return a * b - c;
}
template <class V>
inline V NegMulAdd(V a, V b, V c) {
  return c - a * b;
}
#endif

}  // namespace
}  // namespace anakit::fft_kernels
