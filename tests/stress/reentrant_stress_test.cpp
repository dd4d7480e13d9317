// Reentrant host entries of several families run at once on many threads: filter
// design and running filters, special functions of real and complex argument,
// generators with their own state records, linear algebra through BLAS and LAPACK,
// convolution through the FFT, the streaming resampler, windows and the modulated
// sine. Each thread's results must equal those of the same calls made on one thread.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/convolution.hpp"
#include "anakit/linalg.hpp"
#include "anakit/linalg_decompositions.hpp"
#include "stress/stress_support.hpp"
#include "support/host_array.hpp"

namespace anakit {
namespace {

using test::Failures;
using test::HostArray;
using test::Lcg;
using test::RandomSignal;
using test::RunTogether;
using test::SameBits;
using Vec = std::vector<double>;

// What a job produced: every status code, and every value it wrote.
struct Outcome {
  std::vector<int32_t> codes;
  Vec values;
  void Code(int32_t e) { codes.push_back(e); }
  void Add(const Vec& v) {
    values.push_back(double(v.size()));
    values.insert(values.end(), v.begin(), v.end());
  }
  void Add(double v) { values.push_back(v); }
  bool operator==(const Outcome& o) const { return codes == o.codes && SameBits(values, o.values); }
  // Where this outcome first departs from the expected one.
  std::string Difference(const Outcome& expected) const {
    if (codes != expected.codes) return "status codes differ";
    if (values.size() != expected.values.size()) return "value counts differ";
    for (size_t i = 0; i < values.size(); ++i)
      if (!SameBits({values[i]}, {expected.values[i]}))
        return "value " + std::to_string(i) + ": " + test::Digits(values[i]) + " for " + test::Digits(expected.values[i]);
    return "equal";
  }
};

// A windowed-sinc kernel table with zeros zero crossings a side, B entries a sample.
Vec SincTable(int32_t zeros, int32_t B) {
  Vec t(size_t(2 * zeros * B + 1));
  for (size_t j = 0; j < t.size(); ++j) {
    const double u = (double(j) - zeros * B) / B, w = std::cos(M_PI * u / (2.0 * zeros));
    t[j] = (u == 0 ? 1.0 : std::sin(M_PI * u) / (M_PI * u)) * w * w / B;
  }
  return t;
}

// A symmetric positive definite n x n matrix from a random one: r r^T + n I.
Vec SpdMatrix(const Vec& r, int32_t n) {
  Vec spd(size_t(n * n));
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      double s = i == j ? n : 0.0;
      for (int32_t k = 0; k < n; ++k) s += r[size_t(i * n + k)] * r[size_t(j * n + k)];
      spd[size_t(i * n + j)] = s;
    }
  return spd;
}

// Input arrays every thread reads at once, as a host passes one array to several
// calls running in parallel: an entry that wrote to an input would race here.
// In-place and output arrays stay private to each call.
constexpr int32_t kOrder = 12;
struct SharedInputs {
  HostArray<double> blocks[3] = {HostArray<double>(RandomSignal(300, 21)), HostArray<double>(RandomSignal(300, 22)),
                                 HostArray<double>(RandomSignal(200, 23))};
  HostArray<double> kernel{RandomSignal(77, 26)};
  HostArray<double> table{SincTable(8, 16)};
  Vec random = RandomSignal(kOrder * kOrder, 24);
  Vec spd = SpdMatrix(random, kOrder);
  HostArray<double> spdMatrix{kOrder, kOrder, spd}, randomMatrix{kOrder, kOrder, random};
  HostArray<double> rhs{RandomSignal(kOrder, 25)};
  // Plain arrays for the core routines, whose inputs are const.
  Vec signal = RandomSignal(500, 27), taps = RandomSignal(40, 28);
  std::vector<Complex> hermitian = Hermitian(spd, random);
  static std::vector<Complex> Hermitian(const Vec& re, const Vec& r) {
    std::vector<Complex> h(re.size());
    for (int32_t i = 0; i < kOrder; ++i)
      for (int32_t j = 0; j < kOrder; ++j) {
        const double im = i == j ? 0.0 : 0.1 * (r[size_t(i * kOrder + j)] - r[size_t(j * kOrder + i)]);
        h[size_t(i * kOrder + j)] = {re[size_t(i * kOrder + j)], im};
      }
    return h;
  }
};

struct Job {
  const char* name;
  Outcome (*run)(const SharedInputs&);
};

// Butterworth band-pass design, then the cascade run over two blocks with the
// section state carried between them.
Outcome FilterCascade(const SharedInputs& in) {
  Outcome o;
  const double fs = 1000, f1 = 50, f2 = 200;
  const int32_t order = 4, type = 2;
  HostArray<double> a, b, state;
  int32_t status = 1;
  IirDesignButterworthH(&fs, &f1, &f2, &order, &type, a, b, &status);
  o.Code(status);
  for (int block = 0; block < 2; ++block) {
    HostArray<double> data(in.blocks[block].values());  // filtered in place
    CascadeFilterH(data, 1, a, b, state, 1, &status);  // band-pass: fourth-order sections
    o.Code(status);
    o.Add(data.values());
  }
  o.Add(state.values());
  return o;
}

Outcome Median(const SharedInputs& in) {
  Outcome o;
  HostArray<double> data(in.blocks[1].values());
  const int32_t halfWidth = 6;
  int32_t status = 1;
  MedianFilterH(data, &halfWidth, &status);
  o.Code(status);
  o.Add(data.values());
  return o;
}

Outcome RealSpecialFunctions(const SharedInputs&) {
  Outcome o;
  for (int i = 0; i < 40; ++i) {
    const double x = 0.37 + 0.61 * i;
    double r[4];
    BesselJH(1.5, x, &r[0]);
    LogGammaH(x, &r[1]);
    ErfcH(0.1 * x, &r[2]);
    SphericalBesselJH(3, x, &r[3]);
    for (double v : r) o.Add(v);
  }
  return o;
}

Outcome ComplexBessel(const SharedInputs&) {
  Outcome o;
  for (int i = 0; i < 30; ++i) {
    const double order = 0.25 + 0.5 * i;
    const AnakitComplex z{0.3 + 0.7 * i, 1.1 - 0.2 * i};
    const int32_t scaling = i % 2;
    AnakitComplex out{};
    o.Code(ComplexBesselJH(&order, &z, &scaling, &out));
    o.Add(out.re);
    o.Add(out.im);
  }
  return o;
}

// One seeded call and two that continue the stream from the caller's own records.
Outcome Noise(const SharedInputs&) {
  Outcome o;
  GeneratorState uniform{}, gauss{};
  GaussianPairState pair{};
  int32_t count = 257, status = 1;
  const double amplitude = 2.0;
  for (int32_t seed : {17, -1, -1}) {
    HostArray<double> u, g;
    UniformWhiteNoiseH(u, &count, &amplitude, &seed, &status, &uniform);
    o.Code(status);
    GaussianWhiteNoiseH(g, &count, &amplitude, &seed, &status, &gauss, &pair);
    o.Code(status);
    o.Add(u.values());
    o.Add(g.values());
  }
  o.Add(double(uniform.s1) + double(gauss.s2));
  return o;
}

// A symmetric positive definite matrix: solve, inverse, eigenvalues, product.
Outcome LinearAlgebra(const SharedInputs& in) {
  Outcome o;
  int32_t status = 1;
  HostArray<double> x;
  LinearSolveH(in.spdMatrix, in.rhs, x, &status);
  o.Code(status);
  o.Add(x.values());
  HostArray<double> inverse(kOrder, kOrder, in.spd);  // inverted in place
  MatrixInverseH(inverse, &status);
  o.Code(status);
  o.Add(inverse.values());
  HostArray<double> eigen(kOrder, kOrder, in.spd), values;
  const int32_t vectors = 1;
  SymmetricEigenH(eigen, &vectors, values, &status);
  o.Code(status);
  o.Add(values.values());
  o.Add(eigen.values());
  HostArray<double> product;
  MatrixMultiplyH(in.randomMatrix, in.spdMatrix, product, &status);
  o.Code(status);
  o.Add(product.values());
  return o;
}

// Core routines straight on the shared const arrays.
Outcome CoreRoutines(const SharedInputs& in) {
  Outcome o;
  for (int32_t method : {0, 1}) {
    Vec out(in.signal.size() + in.taps.size() - 1);
    o.Code(CorrelateReal(in.signal.data(), int32_t(in.signal.size()), in.taps.data(), int32_t(in.taps.size()), method,
                         out.data(), 0));
    o.Add(out);
  }
  int32_t definite = -1, definiteComplex = -1, rank = -1;
  double det = 0, condition = 0;
  o.Code(IsPositiveDefinite(in.spd.data(), kOrder, &definite));
  o.Code(IsPositiveDefiniteComplex(in.hermitian.data(), kOrder, &definiteComplex));
  o.Code(Determinant(in.spd.data(), kOrder, kDeterminantPositiveDefinite, &det));
  o.Code(ConditionNumber(in.random.data(), kOrder, kOrder, kNormTwo, &condition));
  o.Code(MatrixRank(in.random.data(), kOrder, kOrder, -1, &rank));
  for (double v : {double(definite), double(definiteComplex), det, condition, double(rank)}) o.Add(v);
  return o;
}

Outcome Convolution(const SharedInputs& in) {
  Outcome o;
  for (int32_t method : {0, 1}) {
    HostArray<double> out;
    int32_t status = 1;
    ConvolveH(in.blocks[0], in.kernel, out, &method, &status);
    o.Code(status);
    o.Add(out.values());
  }
  return o;
}

// A stream resampled by 1.5 in three blocks, the state record carried between them.
Outcome Resampler(const SharedInputs& in) {
  Outcome o;
  HostArray<double> history, coefficients;
  ResampleSpec config{};
  config.ratio = 1.5;
  config.nearest = 0;
  config.startOffset = 0.25;
  config.table = in.table;
  config.oversampling = 16;
  ResamplerState state{};
  state.history = history;
  state.coefficients = coefficients;
  for (int block = 0; block < 3; ++block) {
    HostArray<double> out;
    int32_t produced = -1;
    o.Code(ResampleStreamH(in.blocks[block], &state, &config, block == 0 ? 1 : 0, out, &produced, 0));
    Vec v = out.values();
    v.resize(size_t(std::max(produced, 0)));
    o.Add(v);
  }
  o.Add(state.frac);
  return o;
}

Outcome Windows(const SharedInputs&) {
  Outcome o;
  HostArray<double> kaiser(Vec(301, 1.0)), chebyshev(Vec(128, 1.0));
  o.Code(KaiserWindowExH(kaiser, 7.5));
  o.Code(ChebyshevWindowH(chebyshev, 80.0, 1));
  o.Add(kaiser.values());
  o.Add(chebyshev.values());
  return o;
}

// Frequency-modulated sine over two blocks, the phase carried between them.
Outcome ModulatedSine(const SharedInputs&) {
  Outcome o;
  double phase = 0, peak = 0, phaseOut = 0;
  for (int block = 0; block < 2; ++block) {
    Vec y(300);
    for (size_t i = 0; i < y.size(); ++i) y[i] = 0.01 + 0.004 * std::sin(0.05 * double(i + 300 * block));
    o.Code(FrequencyModulatedSine(int32_t(y.size()), 3.0, &phaseOut, 0.0, y.data(), &peak, &phase));
    o.Add(y);
    o.Add(phaseOut);
    o.Add(peak);
  }
  return o;
}

const std::vector<Job>& Jobs() {
  static const std::vector<Job> jobs = {
      {"filter cascade", FilterCascade}, {"median filter", Median},     {"real special functions", RealSpecialFunctions},
      {"complex Bessel", ComplexBessel}, {"noise", Noise},              {"linear algebra", LinearAlgebra},
      {"convolution", Convolution},      {"resampler", Resampler},      {"windows", Windows},
      {"modulated sine", ModulatedSine}, {"core routines", CoreRoutines}};
  return jobs;
}

TEST(ReentrantStress, EntriesOfManyFamiliesOnManyThreads) {
  const std::vector<Job>& jobs = Jobs();
  const SharedInputs shared;
  std::vector<Outcome> expected;
  for (const Job& job : jobs) {
    expected.push_back(job.run(shared));
    for (int32_t code : expected.back().codes) ASSERT_EQ(code, 0) << job.name << " fails alone";
    ASSERT_FALSE(expected.back().values.empty()) << job.name;
  }

  Failures failures;
  constexpr int kThreads = 8, kRounds = 6;
  RunTogether(kThreads, [&](int t) {
    // Every thread runs every job each round, each in its own order.
    Lcg pick(uint64_t(t) + 300);
    for (int round = 0; round < kRounds; ++round) {
      std::vector<size_t> order(jobs.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[pick.Below(uint32_t(i + 1))]);
      for (size_t j : order) {
        const Outcome got = jobs[j].run(shared);
        if (!(got == expected[j]))
          failures.Add(std::string(jobs[j].name) + " on thread " + std::to_string(t) + ", " + got.Difference(expected[j]));
      }
    }
  });
  EXPECT_EQ(failures.count(), 0) << failures.Summary();
}

// Larger matrices keep the threads inside BLAS and LAPACK most of the time, so that
// a runtime that cannot take two callers at once is caught in the act.
struct LargeSystem {
  Vec random, spd;
  HostArray<double> a, b, rhs;
  LargeSystem(int32_t n, uint64_t seed)
      : random(RandomSignal(n * n, seed)), spd(SpdMatrix(random, n)), a(n, n, random), b(n, n, spd),
        rhs(RandomSignal(n, seed + 1)) {}
  Outcome Run() const {
    Outcome o;
    const int32_t n = b.dim(0), vectors = 0;
    HostArray<double> product, x, values, eigen(n, n, spd);
    int32_t status = 1;
    MatrixMultiplyH(a, b, product, &status);
    o.Code(status);
    LinearSolveH(b, rhs, x, &status);
    o.Code(status);
    SymmetricEigenH(eigen, &vectors, values, &status);
    o.Code(status);
    for (const HostArray<double>* h : {&product, &x, &values}) o.Add(h->values());
    return o;
  }
};

TEST(ReentrantStress, LinearAlgebraOnManyThreads) {
  const LargeSystem systems[] = {{24, 1}, {48, 2}, {64, 3}};
  std::vector<Outcome> expected;
  for (const LargeSystem& s : systems) {
    expected.push_back(s.Run());
    for (int32_t code : expected.back().codes) ASSERT_EQ(code, 0) << s.b.dim(0);
  }
  Failures failures;
  constexpr int kThreads = 8, kRounds = 40;
  RunTogether(kThreads, [&](int t) {
    for (int round = 0; round < kRounds; ++round) {
      const size_t k = size_t(t + round) % std::size(systems);
      const Outcome got = systems[k].Run();
      if (!(got == expected[k]))
        failures.Add("order " + std::to_string(systems[k].b.dim(0)) + " on thread " + std::to_string(t) + ", " +
                     got.Difference(expected[k]));
    }
  });
  EXPECT_EQ(failures.count(), 0) << failures.Summary();
}

}  // namespace
}  // namespace anakit
