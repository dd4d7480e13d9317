// The random stream, noise of several distributions and random permutations.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <utility>

#include "anakit/fft.hpp"
#include "anakit/special.hpp"
#include "anakit/synthesis.hpp"
#include "host/scratch.hpp"
#include "synthesis/synthesis_internal.hpp"

namespace anakit {

// The host sees these records as plain blocks: the layout is part of the interface.
static_assert(sizeof(GeneratorState) == 12 && offsetof(GeneratorState, s2) == 4 && offsetof(GeneratorState, s3) == 8);
static_assert(sizeof(GaussianPairState) == 16 && offsetof(GaussianPairState, saved) == 8);
static_assert(sizeof(BinomialCache) == 56 && offsetof(BinomialCache, pc) == 8 &&
              offsetof(BinomialCache, logGammaN1) == 40 && offsetof(BinomialCache, nOld) == 48);

namespace {

constexpr double kPi = std::numbers::pi;
// Above this mean e ln m in the Poisson rejection test overflows for the larger
// candidates e (ln m is about 690 here) and the loop could never accept.
constexpr double kMaxPoissonMean = 1e300;

// One step of a Tausworthe component: bits shifted by q and s, masked by c.
inline uint32_t Tausworthe(uint32_t s, int q, int b, uint32_t c, int d) {
  return ((s & c) << d) ^ (((s << q) ^ s) >> b);
}

// The smallest word of each component that has a bit above its mask: below it a
// component collapses to 0 at its first step and stays there.
constexpr uint32_t kMinS1 = 2, kMinS2 = 8, kMinS3 = 16;
inline uint32_t Lifted(uint32_t s, uint32_t minimum) { return s < minimum ? s + minimum : s; }

// The generator words, kept in registers during a call. A host state with a
// collapsed component (all zeros, say) is lifted as the seeding does: a constant
// stream would never leave the rejection loops of the Gaussian, gamma and
// Poisson generators.
struct Stream {
  uint32_t s1, s2, s3;
  explicit Stream(const GeneratorState& g)
      : s1(Lifted(g.s1, kMinS1)), s2(Lifted(g.s2, kMinS2)), s3(Lifted(g.s3, kMinS3)) {}
  void Store(GeneratorState* g) const { *g = {s1, s2, s3}; }
  uint32_t Next() {
    s1 = Tausworthe(s1, 13, 19, 0xFFFFFFFEu, 12);
    s2 = Tausworthe(s2, 2, 25, 0xFFFFFFF8u, 4);
    s3 = Tausworthe(s3, 3, 11, 0xFFFFFFF0u, 17);
    return s1 ^ s2 ^ s3;
  }
  // (k + 1/2) 2^-32: never 0, never 1.
  double Uniform() { return (double(Next()) + 0.5) * 0x1p-32; }
  double Signed() { return 2.0 * Uniform() - 1.0; }
};

// The seeding of L'Ecuyer (1996): an LCG chain with the minimum word values each
// component needs (2, 8, 16), then six outputs discarded.
void Seed(int32_t seed, GeneratorState* g) {
  uint32_t s = seed == 0 ? 1u : uint32_t(seed);
  auto lcg = [](uint32_t x) { return 69069u * x; };
  g->s1 = Lifted(lcg(s), kMinS1);
  g->s2 = Lifted(lcg(g->s1), kMinS2);
  g->s3 = Lifted(lcg(g->s2), kMinS3);
  Stream st(*g);
  for (int i = 0; i < 6; ++i) st.Next();
  st.Store(g);
}

// A stream for one call: reseeded when seed >= 0, written back when it ends.
class CallStream : public Stream {
 public:
  CallStream(int32_t seed, GeneratorState* g) : Stream(Reseeded(seed, g)), g_(g) {}
  ~CallStream() { Store(g_); }

 private:
  static const GeneratorState& Reseeded(int32_t seed, GeneratorState* g) {
    if (seed >= 0) Seed(seed, g);
    return *g;
  }
  GeneratorState* g_;
};

// Fisher-Yates from the front: position i takes a uniform pick among i..count-1.
// One draw per position (the last one always picks itself), so a permutation of
// count elements uses count draws of the stream.
template <class Swap>
void Permute(int32_t count, Stream& st, Swap swap) {
  for (int32_t i = 0; i < count; ++i) {
    int32_t j = i + int32_t(double(count - i) * st.Uniform());
    if (j > count - 1) j = count - 1;
    swap(i, j);
  }
}

template <class T>
ErrorCode ShuffleT(int32_t count, int32_t seed, T* data, GeneratorState* state, int32_t* indices) {
  if (count <= 0) return ErrCountNotPositive;
  CallStream st(seed, state);
  for (int32_t i = 0; i < count; ++i) indices[i] = i;
  Permute(count, st, [&](int32_t i, int32_t j) {
    std::swap(indices[i], indices[j]);
    std::swap(data[i], data[j]);
  });
  return 0;
}

}  // namespace

void SeedGenerator(int32_t seed, uint32_t* s1, uint32_t* s2, uint32_t* s3) {
  GeneratorState g;
  Seed(seed, &g);
  *s1 = g.s1;
  *s2 = g.s2;
  *s3 = g.s3;
}

uint32_t RandomInteger(uint32_t* s1, uint32_t* s2, uint32_t* s3) {
  Stream st(GeneratorState{*s1, *s2, *s3});
  uint32_t k = st.Next();
  *s1 = st.s1;
  *s2 = st.s2;
  *s3 = st.s3;
  return k;
}

double UniformRandom(uint32_t* s1, uint32_t* s2, uint32_t* s3) {
  return (double(RandomInteger(s1, s2, s3)) + 0.5) * 0x1p-32;
}

ErrorCode UniformWhiteNoise(int32_t count, double amplitude, int32_t seed, GeneratorState* state, double* out) {
  if (count <= 0) return ErrCountNotPositive;
  CallStream st(seed, state);
  double twoA = 2.0 * amplitude;
  for (int32_t i = 0; i < count; ++i) out[i] = twoA * (st.Uniform() - 0.5);
  return 0;
}

// Polar Box-Muller: a point uniform in the unit disc gives two independent normals.
ErrorCode GaussianWhiteNoise(int32_t count, double deviation, int32_t seed, GeneratorState* state,
                             GaussianPairState* pair, double* out) {
  if (count <= 0) return ErrCountNotPositive;
  if (seed >= 0) *pair = {0, 0.0};
  CallStream st(seed, state);
  int32_t flag = pair->flag;
  double saved = pair->saved;
  for (int32_t i = 0; i < count; ++i) {
    double v;
    if (flag) {
      v = saved;
    } else {
      double q1, q2, r;
      do {
        q1 = st.Signed();
        q2 = st.Signed();
        r = q1 * q1 + q2 * q2;
      } while (!(r > 0.0 && r < 1.0));
      double f = std::sqrt(-2.0 * std::log(r) / r);
      saved = q1 * f;
      v = q2 * f;
    }
    flag = !flag;
    out[i] = v * deviation;
  }
  pair->flag = flag;
  pair->saved = saved;
  return 0;
}

// Order a <= 5: the sum of a unit exponentials; larger orders by rejection from a
// Lorentzian envelope around the mode a - 1.
ErrorCode GammaNoise(int32_t count, int32_t order, int32_t seed, GeneratorState* state, double* out) {
  CallStream st(seed, state);
  double a = order;
  for (int32_t i = 0; i < count; ++i) {
    if (order <= 5) {
      double product = 1.0;
      for (int32_t j = 0; j < order; ++j) product *= st.Uniform();
      out[i] = -std::log(product);
      continue;
    }
    double m = a - 1.0, s = std::sqrt(2.0 * m + 1.0), x, y;
    for (;;) {
      double q1, q2;
      do {
        q1 = st.Signed();
        q2 = st.Signed();
      } while (q1 * q1 + q2 * q2 > 1.0);
      y = q2 / q1;
      x = s * y + m;
      if (!(x > 0.0)) continue;
      if (st.Uniform() <= (1.0 + y * y) * std::exp(m * std::log(x / m) - s * y)) break;
    }
    out[i] = x;
  }
  return 0;
}

ErrorCode RandomPermutation(int32_t count, int32_t seed, GeneratorState* state, int32_t* indices) {
  if (count <= 0) return ErrCountNotPositive;
  CallStream st(seed, state);
  for (int32_t i = 0; i < count; ++i) indices[i] = i;
  Permute(count, st, [indices](int32_t i, int32_t j) { std::swap(indices[i], indices[j]); });
  return 0;
}

ErrorCode ShuffleIntegers(int32_t count, int32_t seed, int32_t* data, GeneratorState* state, int32_t* indices) {
  return ShuffleT(count, seed, data, state, indices);
}
ErrorCode ShuffleDoubles(int32_t count, int32_t seed, double* data, GeneratorState* state, int32_t* indices) {
  return ShuffleT(count, seed, data, state, indices);
}
ErrorCode ShuffleComplex(int32_t count, int32_t seed, Complex* data, GeneratorState* state, int32_t* indices) {
  return ShuffleT(count, seed, data, state, indices);
}

// Mean below 12: count uniforms into a product until it falls to e^-mean. Above:
// rejection from a Lorentzian envelope around the mean.
ErrorCode PoissonNoise(int32_t count, double mean, int32_t seed, GeneratorState* state, double* out) {
  if (!std::isfinite(mean) || mean > kMaxPoissonMean) return ErrInvalidOption;
  CallStream st(seed, state);
  if (mean < 12.0) {
    double g = std::exp(-mean);
    for (int32_t i = 0; i < count; ++i) {
      int64_t k = 0;
      double t = 1.0;
      do {
        ++k;
        t *= st.Uniform();
      } while (t > g);
      out[i] = double(k - 1);
    }
    return 0;
  }
  double sq = std::sqrt(2.0 * mean), lm = std::log(mean), g = mean * lm - LogGamma(mean + 1.0);
  for (int32_t i = 0; i < count; ++i) {
    double e, y;
    for (;;) {
      y = std::tan(kPi * st.Uniform());
      e = sq * y + mean;
      if (e < 0.0) continue;
      e = std::floor(e);
      if (st.Uniform() <= 0.9 * (1.0 + y * y) * std::exp(e * lm - LogGamma(e + 1.0) - g)) break;
    }
    out[i] = e;
  }
  return 0;
}

namespace {

// The values of the rejection method that depend only on n or only on p', kept by
// the host between calls. Each part is recomputed when its key changed, and also
// when a value does not match it: the record is the host's, and a stale or
// damaged value would bias the draws or stall the rejection loop for good.
void RefreshBinomialCache(int32_t trials, double q, BinomialCache* cache) {
  const double n = trials, logGammaN1 = LogGamma(n + 1.0);
  if (trials != cache->nOld || cache->nAsDouble != n || cache->logGammaN1 != logGammaN1) {
    cache->nAsDouble = n;
    cache->logGammaN1 = logGammaN1;
    cache->nOld = trials;
  }
  const double pc = 1.0 - q, logP = std::log(q), logPc = std::log(pc);
  if (q != cache->pOld || cache->pc != pc || cache->logP != logP || cache->logPc != logPc) {
    cache->pc = pc;
    cache->logP = logP;
    cache->logPc = logPc;
    cache->pOld = q;
  }
}

}  // namespace

ErrorCode BinomialNoise(int32_t count, int32_t trials, double p, int32_t seed, GeneratorState* state,
                        BinomialCache* cache, int32_t* out) {
  if (std::isnan(p)) return ErrInvalidOption;
  CallStream st(seed, state);
  bool mirrored = !(p <= 0.5);
  double q = mirrored ? 1.0 - p : p, n = trials, mean = n * q;
  if (trials >= 25 && !(mean < 1.0)) RefreshBinomialCache(trials, q, cache);
  for (int32_t i = 0; i < count; ++i) {
    double drawn;
    if (trials < 25) {
      int32_t below = 0;
      for (int32_t j = 0; j < trials; ++j) below += st.Uniform() < q ? 1 : 0;
      drawn = below;
    } else if (mean < 1.0) {
      double g = std::exp(-mean), t = 1.0;
      int32_t j = 0;
      for (; j <= trials; ++j) {
        t *= st.Uniform();
        if (t < g) break;
      }
      drawn = j > trials ? trials : j;
    } else {
      double sq = std::sqrt(2.0 * mean * cache->pc), e;
      for (;;) {
        double y = std::tan(kPi * st.Uniform());
        e = sq * y + mean;
        if (!(e >= 0.0 && e < n + 1.0)) continue;
        e = std::floor(e);
        double t = 1.2 * sq * (1.0 + y * y) *
                   std::exp(cache->logGammaN1 - LogGamma(e + 1.0) - LogGamma(n - e + 1.0) + e * cache->logP +
                            (n - e) * cache->logPc);
        if (st.Uniform() <= t) break;
      }
      drawn = e;
    }
    out[i] = int32_t(mirrored ? n - drawn : drawn);
  }
  return 0;
}

namespace detail {

// Random phases of equal magnitude count*amplitude/2 in every bin but DC and
// Nyquist, conjugate-symmetric so that the inverse transform is real. The 32-bit
// draw itself is the angle in radians.
ErrorCode PeriodicRandomNoiseWith(InverseDftSplitFunction inverseDft, int32_t count, double amplitude, int32_t seed,
                                  GeneratorState* state, double* out) {
  if (count < 1) return ErrCountNotPositive;
  ScratchBuffer<double> buf(2 * int64_t(count), true);
  if (!buf.ok()) return ErrOutOfMemory;
  double* re = buf.data();
  double* im = re + count;
  double magnitude = count * amplitude * 0.5;
  {
    CallStream st(seed, state);
    int32_t last = count % 2 == 0 ? count / 2 - 1 : (count - 1) / 2;
    for (int32_t k = 1; k <= last; ++k) {
      double q = double(st.Next());
      double c = magnitude * std::cos(q), s = magnitude * std::sin(q);
      re[k] = c;
      re[count - k] = c;
      im[k] = s;
      im[count - k] = -s;
    }
  }
  ErrorCode e = inverseDft(re, im, count);
  for (int32_t i = 0; i < count; ++i) out[i] = re[i];
  return e;
}

}  // namespace detail

ErrorCode InverseDftSplit(double* re, double* im, int32_t n) {
  if (n < 1) return ErrCountNotPositive;
  ScratchBuffer<double> out(2 * int64_t(n));
  if (!out.ok()) return ErrOutOfMemory;
  FftPlan* plan = FftPlanAcquire(n);
  if (!plan) return ErrOutOfMemory;
  ErrorCode e = InverseComplexFft(plan, re, im, out.data(), out.data() + n, 1, 1, n);
  FftPlanRelease(plan);
  if (e != 0) return e;
  std::copy(out.data(), out.data() + n, re);
  std::copy(out.data() + n, out.data() + 2 * int64_t(n), im);
  return 0;
}

ErrorCode PeriodicRandomNoise(int32_t count, double amplitude, int32_t seed, GeneratorState* state, double* out) {
  return detail::PeriodicRandomNoiseWith(&InverseDftSplit, count, amplitude, seed, state, out);
}

}  // namespace anakit
