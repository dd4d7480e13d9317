#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/synthesis.hpp"
#include "support/host_array.hpp"
#include "support/reference_data.hpp"
#include "synthesis/synthesis_internal.hpp"

using namespace anakit;
using anakit::test::HostArray;
using anakit::test::LoadReference;

namespace {
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Kolmogorov-Smirnov at the 0.1% level for 20000 samples: 1.95/sqrt(n). The seeds
// are fixed, so each check is deterministic; a sampler of the wrong law fails it
// by a wide margin.
constexpr int32_t kSamples = 20000;
const double kKsCritical = 1.95 / std::sqrt(double(kSamples));

// sup |F_n - F| for a continuous law.
double KsStatistic(std::vector<double> x, const std::function<double(double)>& cdf) {
  std::sort(x.begin(), x.end());
  double n = double(x.size()), d = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    double f = cdf(x[i]);
    d = std::max({d, std::fabs((i + 1) / n - f), std::fabs(f - i / n)});
  }
  return d;
}

// sup over integers k of |F_n(k) - F(k)| for a law on 0, 1, 2, ... given by its pmf.
double DiscreteKs(const std::vector<double>& x, const std::function<double(int)>& pmf) {
  std::map<int, int> counts;
  for (double v : x) counts[int(v)]++;
  int top = counts.rbegin()->first;
  double cdf = 0, emp = 0, d = 0;
  for (int k = 0; k <= top + 5; ++k) {
    cdf += pmf(k);
    emp += counts.count(k) ? counts[k] / double(x.size()) : 0.0;
    d = std::max(d, std::fabs(cdf - emp));
  }
  return d;
}

double Mean(const std::vector<double>& x) {
  double s = 0;
  for (double v : x) s += v;
  return s / x.size();
}
double Variance(const std::vector<double>& x) {
  double m = Mean(x), s = 0;
  for (double v : x) s += (v - m) * (v - m);
  return s / (x.size() - 1);
}

// The test's stand-in for the library's ln Gamma (the libm one).

// A plain O(n^2) inverse DFT with the 1/n factor, standing in for the FFT engine.
ErrorCode NaiveInverseDft(double* re, double* im, int32_t n) {
  std::vector<std::complex<long double>> out(static_cast<size_t>(n));
  for (int32_t t = 0; t < n; ++t) {
    std::complex<long double> s = 0;
    for (int32_t k = 0; k < n; ++k) {
      long double a = 2 * 3.141592653589793238462643383279502884L * ((int64_t(k) * t) % n) / n;
      s += std::complex<long double>(re[k], im[k]) * std::complex<long double>(cosl(a), sinl(a));
    }
    out[t] = s / (long double)n;
  }
  for (int32_t t = 0; t < n; ++t) {
    re[t] = double(out[t].real());
    im[t] = double(out[t].imag());
  }
  return 0;
}
}  // namespace

TEST(RandomStream, MatchesTheTaus2ReferenceBitForBit) {
  int cases = 0;
  for (const auto& c : LoadReference("synthesis.txt")) {
    if (StartsWith(c.name, "raw/")) {
      uint32_t s1, s2, s3;
      SeedGenerator(int32_t(c.fields[0][0]), &s1, &s2, &s3);
      for (double want : c.fields[1]) ASSERT_EQ(RandomInteger(&s1, &s2, &s3), uint32_t(want)) << c.name;
      ++cases;
    } else if (StartsWith(c.name, "uniform/")) {
      GeneratorState g{};
      std::vector<double> out(c.fields[1].size());
      ASSERT_EQ(UniformWhiteNoise(int32_t(out.size()), c.fields[0][1], int32_t(c.fields[0][0]), &g, out.data()), 0);
      EXPECT_EQ(out, c.fields[1]) << c.name;
      ++cases;
    } else if (StartsWith(c.name, "gaussian_noise/")) {
      GeneratorState g{};
      GaussianPairState pair{1, 99.0};  // cleared by the reseed
      std::vector<double> out(c.fields[1].size());
      ASSERT_EQ(GaussianWhiteNoise(int32_t(out.size()), c.fields[0][1], int32_t(c.fields[0][0]), &g, &pair,
                                   out.data()),
                0);
      EXPECT_EQ(out, c.fields[1]) << c.name;
      ++cases;
    } else if (StartsWith(c.name, "permutation/")) {
      GeneratorState g{};
      int32_t n = int32_t(c.fields[0][1]);
      std::vector<int32_t> idx(static_cast<size_t>(n));
      ASSERT_EQ(RandomPermutation(n, int32_t(c.fields[0][0]), &g, idx.data()), 0);
      for (int32_t i = 0; i < n; ++i) EXPECT_EQ(idx[i], int32_t(c.fields[1][i])) << c.name << " " << i;
      ++cases;
    }
  }
  EXPECT_EQ(cases, 4 * 6);
}

TEST(RandomStream, UniformStaysInsideTheOpenInterval) {
  // The extreme outputs 0 and 2^32-1 map to 2^-33 and 1 - 2^-33.
  GeneratorState g{};
  SeedGenerator(7, &g.s1, &g.s2, &g.s3);
  for (int i = 0; i < 100000; ++i) {
    double u = UniformRandom(&g.s1, &g.s2, &g.s3);
    ASSERT_TRUE(u > 0.0 && u < 1.0);
  }
  EXPECT_EQ((0.0 + 0.5) * 0x1p-32, 0x1p-33);
  EXPECT_LT((4294967295.0 + 0.5) * 0x1p-32, 1.0);
}

TEST(Noise, NegativeSeedContinuesTheStream) {
  GeneratorState g{};
  GaussianPairState pair{};
  std::vector<double> one(21), two(21);
  ASSERT_EQ(GaussianWhiteNoise(21, 1.0, 5, &g, &pair, one.data()), 0);
  ASSERT_EQ(GaussianWhiteNoise(7, 1.0, 5, &g, &pair, two.data()), 0);  // odd: a saved value carries over
  ASSERT_EQ(GaussianWhiteNoise(14, 1.0, -1, &g, &pair, two.data() + 7), 0);
  EXPECT_EQ(one, two);
  ASSERT_EQ(UniformWhiteNoise(21, 2.0, 9, &g, one.data()), 0);
  ASSERT_EQ(UniformWhiteNoise(10, 2.0, 9, &g, two.data()), 0);
  ASSERT_EQ(UniformWhiteNoise(11, 2.0, -3, &g, two.data() + 10), 0);
  EXPECT_EQ(one, two);
  // The same nonnegative seed gives the same output for every generator.
  std::vector<double> a(50), b(50);
  ASSERT_EQ(GammaNoise(50, 7, 3, &g, a.data()), 0);
  ASSERT_EQ(GammaNoise(50, 7, 3, &g, b.data()), 0);
  EXPECT_EQ(a, b);
  ASSERT_EQ(PoissonNoise(50, 30.0, 3, &g, a.data()), 0);
  ASSERT_EQ(PoissonNoise(50, 30.0, 3, &g, b.data()), 0);
  EXPECT_EQ(a, b);
  ASSERT_EQ(UniformWhiteNoise(0, 1.0, 1, &g, a.data()), ErrCountNotPositive);
  ASSERT_EQ(GaussianWhiteNoise(-2, 1.0, 1, &g, &pair, a.data()), ErrCountNotPositive);
}

TEST(Noise, UniformAndGaussianLaws) {
  GeneratorState g{};
  GaussianPairState pair{};
  std::vector<double> x(kSamples);
  ASSERT_EQ(UniformWhiteNoise(kSamples, 3.0, 11, &g, x.data()), 0);
  double d = KsStatistic(x, [](double v) { return std::clamp((v + 3.0) / 6.0, 0.0, 1.0); });
  std::printf("uniform noise: KS %.4f (critical %.4f)\n", d, kKsCritical);
  EXPECT_LT(d, kKsCritical);
  ASSERT_EQ(GaussianWhiteNoise(kSamples, 2.0, 11, &g, &pair, x.data()), 0);
  d = KsStatistic(x, [](double v) { return 0.5 * std::erfc(-v / (2.0 * std::numbers::sqrt2)); });
  std::printf("Gaussian noise: KS %.4f (critical %.4f)\n", d, kKsCritical);
  EXPECT_LT(d, kKsCritical);
  EXPECT_NEAR(Variance(x), 4.0, 0.15);
}

TEST(Noise, GammaLaw) {
  GeneratorState g{};
  std::vector<double> x(kSamples);
  for (int32_t order : {1, 3, 5, 6, 12, 40}) {
    ASSERT_EQ(GammaNoise(kSamples, order, 100 + order, &g, x.data()), 0);
    // Regularised lower incomplete gamma of integer order: 1 - e^-x sum_{k<a} x^k/k!.
    auto cdf = [order](double v) {
      if (v <= 0) return 0.0;
      double term = 1, sum = 1;
      for (int k = 1; k < order; ++k) sum += term *= v / k;
      return 1.0 - std::exp(-v) * sum;
    };
    double d = KsStatistic(x, cdf);
    std::printf("gamma noise order %d: KS %.4f (critical %.4f)\n", order, d, kKsCritical);
    EXPECT_LT(d, kKsCritical) << order;
    EXPECT_NEAR(Mean(x), order, 0.05 * order) << order;
  }
}

TEST(Noise, PoissonLaw) {
  GeneratorState g{};
  std::vector<double> x(kSamples);
  for (double mean : {0.0, 0.7, 5.0, 11.9, 12.0, 45.5, 600.0}) {
    ASSERT_EQ(PoissonNoise(kSamples, mean, 21, &g, x.data()), 0);
    if (mean == 0.0) {
      EXPECT_EQ(x, std::vector<double>(kSamples, 0.0));
      continue;
    }
    double d = DiscreteKs(x, [mean](int k) { return std::exp(k * std::log(mean) - mean - std::lgamma(k + 1.0)); });
    std::printf("Poisson noise mean %g: KS %.4f (critical %.4f)\n", mean, d, kKsCritical);
    EXPECT_LT(d, kKsCritical) << mean;
    EXPECT_NEAR(Variance(x), mean, 0.06 * mean) << mean;
  }
  EXPECT_EQ(PoissonNoise(4, NAN, 1, &g, x.data()), ErrInvalidOption);
  EXPECT_EQ(PoissonNoise(4, INFINITY, 1, &g, x.data()), ErrInvalidOption);
}

TEST(Noise, BinomialLaw) {
  GeneratorState g{};
  BinomialCache cache{};
  std::vector<int32_t> out(kSamples);
  struct Case {
    int32_t n;
    double p;
  };
  // Direct counting (n < 25), the product method (mean < 1), rejection, and the
  // mirrored probability p > 1/2 in each.
  for (Case c : {Case{10, 0.3}, Case{20, 0.8}, Case{200, 0.004}, Case{200, 0.997}, Case{100, 0.4}, Case{1000, 0.7},
                 Case{60, 0.5}}) {
    ASSERT_EQ(BinomialNoise(kSamples, c.n, c.p, 31, &g, &cache, out.data()), 0);
    std::vector<double> x(out.begin(), out.end());
    double lp = std::log(c.p), lq = std::log1p(-c.p);
    double d = DiscreteKs(x, [&](int k) {
      if (k > c.n) return 0.0;
      return std::exp(std::lgamma(c.n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(c.n - k + 1.0) + k * lp +
                      (c.n - k) * lq);
    });
    std::printf("binomial noise n %d p %g: KS %.4f (critical %.4f)\n", c.n, c.p, d, kKsCritical);
    EXPECT_LT(d, kKsCritical) << c.n << " " << c.p;
    EXPECT_NEAR(Mean(x), c.n * c.p, 0.03 * c.n * c.p + 0.02) << c.n << " " << c.p;
    for (int32_t v : out) ASSERT_TRUE(v >= 0 && v <= c.n);
  }
  // The cache follows n and p' between calls.
  EXPECT_EQ(cache.nOld, 60);
  EXPECT_EQ(cache.pOld, 0.5);
  EXPECT_DOUBLE_EQ(cache.logGammaN1, std::lgamma(61.0));
  ASSERT_EQ(BinomialNoise(10, 0, 0.3, 1, &g, &cache, out.data()), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], 0);
  ASSERT_EQ(BinomialNoise(10, 30, 1.0, 1, &g, &cache, out.data()), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], 30);
  EXPECT_EQ(BinomialNoise(10, 30, NAN, 1, &g, &cache, out.data()), ErrInvalidOption);
}

TEST(Noise, PermutationsAreEquallyLikely) {
  // All 6 orders of 3 elements: the biased swap-with-any shuffle would give them
  // in the ratio 4:5:5:5:4:4 and fail this by far.
  GeneratorState g{};
  SeedGenerator(77, &g.s1, &g.s2, &g.s3);
  std::map<std::vector<int32_t>, int> counts;
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) {
    std::vector<int32_t> idx(3);
    ASSERT_EQ(RandomPermutation(3, -1, &g, idx.data()), 0);
    counts[idx]++;
  }
  ASSERT_EQ(counts.size(), 6u);
  double chi2 = 0, expected = draws / 6.0;
  for (const auto& [perm, k] : counts) chi2 += (k - expected) * (k - expected) / expected;
  std::printf("permutations of 3: chi-square %.2f (critical 20.5 at 5 degrees of freedom, 0.1%%)\n", chi2);
  EXPECT_LT(chi2, 20.5);
}

TEST(Noise, ShufflesMoveDataWithTheIndices) {
  GeneratorState g{};
  std::vector<double> d = {10, 11, 12, 13, 14, 15, 16};
  std::vector<int32_t> i(7), ref(7);
  ASSERT_EQ(ShuffleDoubles(7, 4, d.data(), &g, i.data()), 0);
  ASSERT_EQ(RandomPermutation(7, 4, &g, ref.data()), 0);
  EXPECT_EQ(i, ref);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(d[k], 10 + i[k]);
  std::vector<int32_t> n = {5, 6, 7, 8, 9, 10, 11};
  ASSERT_EQ(ShuffleIntegers(7, 4, n.data(), &g, i.data()), 0);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(n[k], 5 + ref[k]);
  std::vector<Complex> z = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}};
  ASSERT_EQ(ShuffleComplex(7, 4, z.data(), &g, i.data()), 0);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(z[k], Complex(ref[k], ref[k] + 1));
  EXPECT_EQ(ShuffleDoubles(0, 4, d.data(), &g, i.data()), ErrCountNotPositive);
}

TEST(Noise, PeriodicRandomNoiseHasAFlatSpectrum) {
  for (int32_t n : {1, 2, 15, 16}) {
    GeneratorState g{};
    std::vector<double> x(static_cast<size_t>(n));
    const double amplitude = 0.75;
    ASSERT_EQ(detail::PeriodicRandomNoiseWith(NaiveInverseDft, n, amplitude, 8, &g, x.data()), 0);
    // Forward DFT: |X_k| = n A/2 and arg X_k = the k-th draw, except DC and Nyquist.
    uint32_t s1, s2, s3;
    SeedGenerator(8, &s1, &s2, &s3);
    int32_t last = n % 2 == 0 ? n / 2 - 1 : (n - 1) / 2;
    for (int32_t k = 0; k <= n / 2; ++k) {
      std::complex<double> X = 0;
      for (int32_t t = 0; t < n; ++t) X += x[t] * std::polar(1.0, -2 * std::numbers::pi * ((int64_t(k) * t) % n) / n);
      if (k == 0 || k > last) {
        EXPECT_NEAR(std::abs(X), 0.0, 1e-12) << n << " " << k;
        continue;
      }
      EXPECT_NEAR(std::abs(X), n * amplitude / 2, 1e-12) << n << " " << k;
      double q = double(RandomInteger(&s1, &s2, &s3));
      EXPECT_NEAR(std::abs(X - std::polar(n * amplitude / 2, q)), 0.0, 1e-9) << n << " " << k;
    }
  }
  GeneratorState g{};
  double x;
  EXPECT_EQ(detail::PeriodicRandomNoiseWith(NaiveInverseDft, 0, 1.0, 1, &g, &x), ErrCountNotPositive);
}

// With the FFT engine: the values of the plain inverse DFT, and the same stream.
TEST(Noise, PeriodicRandomNoiseOnTheEngineMatchesThePlainDft) {
  for (int32_t n : {1, 2, 15, 16, 97, 1000}) {
    GeneratorState g{}, h{};
    std::vector<double> plain(static_cast<size_t>(n)), engine(static_cast<size_t>(n));
    ASSERT_EQ(detail::PeriodicRandomNoiseWith(NaiveInverseDft, n, 1.5, 21, &g, plain.data()), 0);
    ASSERT_EQ(PeriodicRandomNoise(n, 1.5, 21, &h, engine.data()), 0);
    for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(engine[size_t(i)], plain[size_t(i)], 1e-14 * n) << n << " " << i;
    EXPECT_EQ(g.s1, h.s1);
  }
  double re = 1, im = 1;
  EXPECT_EQ(InverseDftSplit(&re, &im, 0), ErrCountNotPositive);
}

TEST(NoiseEntries, PeriodicRandomNoiseSizesAndChecks) {
  GeneratorState g{}, h{};
  HostArray<double> out;
  int32_t count = 12, seed = 4, status = -1;
  double amplitude = 0.5;
  EXPECT_EQ(PeriodicRandomNoiseH(&count, &amplitude, &seed, out, &status, &g), 0);
  EXPECT_EQ(status, 0);
  std::vector<double> want(12);
  ASSERT_EQ(PeriodicRandomNoise(12, 0.5, 4, &h, want.data()), 0);
  EXPECT_EQ(out.values(), want);
  EXPECT_EQ(PeriodicRandomNoiseH(&count, &amplitude, &seed, out, &status, nullptr), 0);
  EXPECT_EQ(status, ErrInvalidOption);
  EXPECT_EQ(out.count(), 0);
  count = 0;
  EXPECT_EQ(PeriodicRandomNoiseH(&count, &amplitude, &seed, out, &status, &g), 0);
  EXPECT_EQ(status, ErrCountNotPositive);
}

TEST(NoiseEntries, OutputsStateAndChecks) {
  GeneratorState g{}, h{};
  GaussianPairState pair{};
  HostArray<double> out;
  int32_t count = 9, seed = 3, status = -1;
  double amplitude = 2.0;
  EXPECT_EQ(UniformWhiteNoiseH(out, &count, &amplitude, &seed, &status, &g), 0);
  EXPECT_EQ(status, 0);
  std::vector<double> want(9);
  ASSERT_EQ(UniformWhiteNoise(9, 2.0, 3, &h, want.data()), 0);
  EXPECT_EQ(out.values(), want);
  EXPECT_EQ(g.s1, h.s1);
  EXPECT_EQ(GaussianWhiteNoiseH(out, &count, &amplitude, &seed, &status, &g, nullptr), 0);
  EXPECT_EQ(status, ErrInvalidOption);
  EXPECT_EQ(out.count(), 0);
  EXPECT_EQ(GaussianWhiteNoiseH(out, &count, &amplitude, &seed, &status, &g, &pair), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.count(), 9);
  EXPECT_EQ(UniformWhiteNoiseH(out, &count, &amplitude, &seed, &status, nullptr), 0);
  EXPECT_EQ(status, ErrInvalidOption);

  // Gamma: the order is checked before the count.
  EXPECT_EQ(GammaNoiseH(out, 0, 0, 1, &g), ErrInvalidOption);
  EXPECT_EQ(GammaNoiseH(out, 0, 2, 1, &g), ErrCountNotPositive);
  EXPECT_EQ(GammaNoiseH(out, 5, 2, 1, &g), 0);
  EXPECT_EQ(out.count(), 5);

  // Poisson and binomial: the parameter before the count; the same seed gives the core's draws.
  EXPECT_EQ(PoissonNoiseH(out, 4, -1.0, 1, &g), ErrInvalidOption);
  EXPECT_EQ(out.count(), 0);
  EXPECT_EQ(PoissonNoiseH(out, 0, 3.0, 1, &g), ErrCountNotPositive);
  EXPECT_EQ(PoissonNoiseH(out, 6, 30.0, 5, &g), 0);
  std::vector<double> poisson(6);
  ASSERT_EQ(PoissonNoise(6, 30.0, 5, &h, poisson.data()), 0);
  EXPECT_EQ(out.values(), poisson);
  BinomialCache cache{}, cache2{};
  HostArray<uint32_t> draws;
  EXPECT_EQ(BinomialNoiseH(draws, 4, 40, 1.5, 1, &g, &cache), ErrInvalidOption);
  EXPECT_EQ(BinomialNoiseH(draws, 4, -1, 0.5, 1, &g, &cache), ErrInvalidOption);
  EXPECT_EQ(BinomialNoiseH(draws, 8, 40, 0.7, 9, &g, &cache), 0);
  EXPECT_EQ(AnakitHostArrayType(draws), AnakitTypeUInt32);
  std::vector<int32_t> binomial(8);
  ASSERT_EQ(BinomialNoise(8, 40, 0.7, 9, &h, &cache2, binomial.data()), 0);
  auto got = draws.values();
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(int32_t(got[i]), binomial[i]);

  HostArray<int32_t> perm;
  EXPECT_EQ(RandomPermutationH(perm, 6, 2, &g), 0);
  auto p = perm.values();
  std::sort(p.begin(), p.end());
  EXPECT_EQ(p, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(RandomPermutationH(perm, 0, 2, &g), ErrCountNotPositive);
  EXPECT_EQ(perm.count(), 0);

  HostArray<Complex> z(std::vector<Complex>{{1, 0}, {2, 0}, {3, 0}});
  HostArray<int32_t> idx(std::vector<int32_t>{7});
  EXPECT_EQ(ShuffleComplexH(z, idx, 5, &g), 0);
  ASSERT_EQ(idx.count(), 3);
  auto zv = z.values();
  auto iv = idx.values();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(zv[k], Complex(1 + iv[k], 0));
  HostArray<double> d(std::vector<double>{1, 2});
  EXPECT_EQ(ShuffleDoublesH(d, idx, 5, nullptr), ErrInvalidOption);
  EXPECT_EQ(d.count(), 0);  // the data handle is emptied as well
  EXPECT_EQ(idx.count(), 0);
  HostArray<int32_t> empty;
  EXPECT_EQ(ShuffleIntegersH(empty, idx, 5, &g), ErrCountNotPositive);
}

namespace {

// Host records the library must survive: collapsed generator words, a damaged
// binomial cache, a Poisson mean past the rejection method's range.
TEST(NoiseRobustness, CollapsedGeneratorWordsStillGiveARandomStream) {
  std::vector<double> out(64);
  for (GeneratorState g : {GeneratorState{0, 0, 0}, GeneratorState{1, 7, 15}}) {
    ASSERT_EQ(UniformWhiteNoise(64, 1.0, -1, &g, out.data()), 0);
    EXPECT_GT(std::count_if(out.begin(), out.end(), [&](double v) { return v != out[0]; }), 60);
    // The polar method needs points inside the unit disc: it used to loop for ever.
    GaussianPairState pair{};
    ASSERT_EQ(GaussianWhiteNoise(64, 1.0, -1, &g, &pair, out.data()), 0);
    for (double v : out) EXPECT_TRUE(std::isfinite(v));
    ASSERT_EQ(GammaNoise(64, 9, -1, &g, out.data()), 0);
    ASSERT_EQ(PoissonNoise(64, 40.0, -1, &g, out.data()), 0);
  }
}

TEST(NoiseRobustness, DamagedBinomialCacheDrawsAsAFreshOne) {
  std::vector<int32_t> fresh(500), damaged(500);
  GeneratorState g1{}, g2{};
  BinomialCache clean{};
  ASSERT_EQ(BinomialNoise(500, 400, 0.3, 5, &g1, &clean, fresh.data()), 0);
  // The keys match, the values do not: a wrong log Gamma(n+1) biased the draws
  // (and one low enough made every candidate fail the acceptance test for good).
  BinomialCache cache = clean;
  cache.logGammaN1 += 1.0;
  cache.logP -= 0.5;
  ASSERT_EQ(BinomialNoise(500, 400, 0.3, 5, &g2, &cache, damaged.data()), 0);
  EXPECT_EQ(fresh, damaged);
  EXPECT_EQ(cache.logGammaN1, clean.logGammaN1);
  EXPECT_EQ(cache.logP, clean.logP);
}

TEST(NoiseRobustness, PoissonMeanBeyondTheRejectionRangeIsRefused) {
  GeneratorState g{};
  std::vector<double> out(8);
  ASSERT_EQ(PoissonNoise(8, 1e300, 3, &g, out.data()), 0);
  for (double v : out) EXPECT_TRUE(std::isfinite(v) && v > 0.9e300 && v < 1.1e300);
  EXPECT_EQ(PoissonNoise(8, 1e305, 3, &g, out.data()), ErrInvalidOption);
  HostArray<double> h(std::vector<double>{1, 2});
  EXPECT_EQ(PoissonNoiseH(h, 8, 1e308, 3, &g), ErrInvalidOption);
  EXPECT_EQ(h.count(), 0);
}

}  // namespace
