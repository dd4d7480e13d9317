/*
 * Checks the resampler at two levels: the core functions that work on raw pointers, and the host
 * entries that take array handles and packed records. Both levels follow the same path: a kernel
 * table is built, a state is reset from it with a ratio and start offset, and blocks are pushed
 * through that state, which carries history and position from call to call. Results are compared
 * with stored references, closed-form signals or, for split input, the output of a single call.
 * Time-list calls keep no such state; they return a count of samples to drop and re-base the
 * remaining times. Failure cases also check what the caller's state, outputs and counts look like
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/resampler.hpp"
#include "support/host_array.hpp"
#include "support/reference_data.hpp"
#include "support/streaming_split.hpp"

using namespace anakit;
using anakit::test::HostArray;
using anakit::test::LoadReference;
using anakit::test::RandomSplit;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A hat of half-width one sample, B entries per sample, divided by B as the gain needs.
std::vector<double> TriangleTable(int32_t B) {
  std::vector<double> t(size_t(2 * B + 1));
  for (int32_t j = 0; j <= 2 * B; ++j) t[size_t(j)] = (1.0 - std::fabs(double(j - B)) / B) / B;
  return t;
}

// sinc times a Kaiser window over `zeros` zero crossings each side, divided by B.
std::vector<double> KaiserSincTable(int32_t zeros, int32_t B, double beta) {
  const int32_t L = 2 * zeros * B + 1;
  std::vector<double> t(static_cast<size_t>(L));
  const double i0 = std::cyl_bessel_i(0.0, beta);
  for (int32_t j = 0; j < L; ++j) {
    const double u = double(j - zeros * B) / B, r = u / zeros;
    // At the centre the quotient would be 0/0, so its limit is written in directly.
    const double sinc = u == 0 ? 1 : std::sin(M_PI * u) / (M_PI * u);
    // r reaches -1 and 1 at the two end entries; the max keeps the square root's argument from
    // going negative there.
    t[size_t(j)] = sinc * std::cyl_bessel_i(0.0, beta * std::sqrt(std::max(0.0, 1 - r * r))) / i0 / B;
  }
  return t;
}

// A working state with its own arrays, started as a host reset would.
template <class T>
struct Stream {
  std::vector<T> history;
  // Weights are real even when the samples are complex.
  std::vector<double> coefficients;
  ResamplerWorkingState<T> state;

  Stream(const ResampleKernel& k, double ratio, double offset, int32_t nearest = 0) {
    // EXPECT is used rather than ASSERT because a fatal assertion returns from the function, which
    // gtest does not support in a constructor.
    EXPECT_EQ(ResampleStreamReset(k, ratio, offset, nearest, &state), 0);
    // The reset sizes the taps for the ratio as a stretch, at fraction 0, so these lengths serve a
    // later Run with stretch either off or on. One slot beyond left + right is part of the
    // required size.
    history.assign(size_t(state.left + state.right + 1), T(0));
    coefficients.assign(history.size(), 0);
    Bind();
  }
  // A member-wise copy would leave the new state pointing at the other stream's buffers, and
  // running the copy would then disturb the original. Binding again gives the copy its own
  // history, which lets tests keep one fresh stream and run copies of it.
  Stream(const Stream& o) : history(o.history), coefficients(o.coefficients), state(o.state) { Bind(); }
  void Bind() {
    state.history = history.data();
    state.historyCapacity = int32_t(history.size());
    state.coefficients = coefficients.data();
    state.coefficientCapacity = int32_t(coefficients.size());
  }
  // Runs one block, appending its outputs.
  ErrorCode Run(const T* x, int32_t n, const ResampleKernel& k, std::vector<T>& out, int32_t stretch = 0) {
    int64_t cap;
    EXPECT_EQ(ResampleStreamCapacity(n, state.fill, state.historyCapacity, state.pos, state.frac, state.ratio, &cap),
              0);
    // The extra element keeps the vector non-empty when the capacity is 0; the callee is still
    // told only cap.
    std::vector<T> block(size_t(cap) + 1);
    int32_t made = -1;
    ErrorCode e = Run_(x, n, k, block.data(), int32_t(cap), &made, stretch);
    out.insert(out.end(), block.begin(), block.begin() + made);
    return e;
  }
  // The branch is chosen at compile time, so each instantiation compiles only the call that
  // matches its sample type.
  ErrorCode Run_(const T* x, int32_t n, const ResampleKernel& k, T* out, int32_t cap, int32_t* made, int32_t stretch) {
    if constexpr (std::is_same_v<T, Complex>)
      return ResampleStreamComplex(x, n, k, state, out, cap, made, stretch);
    else
      return ResampleStream(x, n, k, state, out, cap, made, stretch);
  }
};


// The stream is taken by value, so the caller's stream stays at its start and can be reused for
// the next split. The block lengths are consumed in order and must not add up to more than
// x.size().
template <class T>
std::vector<T> RunSplit(Stream<T> s, const std::vector<T>& x, const ResampleKernel& k, const std::vector<int32_t>& blocks,
                        int32_t stretch = 0) {
  std::vector<T> out;
  int32_t at = 0;
  for (int32_t b : blocks) {
    EXPECT_EQ(s.Run(x.data() + at, b, k, out, stretch), 0);
    at += b;
  }
  return out;
}
}  // namespace

// left and right describe the taps p - left + 1 to p + right around the sample p at or before the
// output time. step is the distance in table entries between neighbouring taps, and first is the
// table position of the first tap.
TEST(ResampleTapsCompute, TapsAndArguments) {
  int32_t left, right;
  double step, first;
  // Hat of 9 entries, 4 per sample, at fraction 0.25: taps p and p+1.
  ASSERT_EQ(ResampleTapsCompute(9, 4, 1, 0.25, &left, &right, &step, &first), 0);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(step, 4);
  // Sample p lies 0.25 samples before the output time, which is 0.25 * 4 = 1 entry before the
  // centre at 4, hence 3. The next tap reads entry 3 + 4 = 7.
  EXPECT_EQ(first, 3);
  // A scale of 3 stretches the kernel over three times the taps.
  ASSERT_EQ(ResampleTapsCompute(65, 8, 3, 0, &left, &right, &step, &first), 0);
  EXPECT_EQ(left + right, 25);
  // A scale below 1 does not narrow the kernel: the count is the unstretched 4 + 1 + 4 = 9.
  ASSERT_EQ(ResampleTapsCompute(65, 8, 0.5, 0, &left, &right, &step, &first), 0);
  EXPECT_EQ(left + right, 9);
  EXPECT_EQ(ResampleTapsCompute(0, 8, 1, 0, &left, &right, &step, &first), ErrInvalidOption);
  EXPECT_EQ(ResampleTapsCompute(9, 0, 1, 0, &left, &right, &step, &first), ErrInvalidOption);
  EXPECT_EQ(ResampleTapsCompute(9, 4, kNaN, 0, &left, &right, &step, &first), ErrNotFinite);
  EXPECT_EQ(ResampleTapsCompute(9, 4, kInf, 0, &left, &right, &step, &first), ErrNotFinite);
  // The scale is finite here, but the tap count it asks for is too large to hold, so the status
  // differs from that for infinity.
  EXPECT_EQ(ResampleTapsCompute(9, 4, 1e300, 0, &left, &right, &step, &first), ErrOutOfMemory);
}

TEST(ResampleStream, TriangleKernelIsLinearInterpolation) {
  const std::vector<double> table = TriangleTable(4);
  const ResampleKernel k{table.data(), int32_t(table.size()), 4};
  double worst = 0;
  int checked = 0;
  for (const auto& c : LoadReference("resampler.txt")) {
    if (!StartsWith(c.name, "stream/")) continue;
    // Each reference case holds the ratio and offset in field 0, the input in field 1 and the
    // expected outputs in field 2.
    const double ratio = c.fields[0][0], offset = c.fields[0][1];
    const std::vector<double>& x = c.fields[1];
    const std::vector<double>& want = c.fields[2];
    for (int32_t nearest : {0, 1}) {
      // Times on quarter samples fall on table entries: the nearest entry is exact too.
      if (nearest && (std::fmod(4 * ratio, 1) != 0 || std::fmod(4 * offset, 1) != 0)) continue;
      Stream<double> s(k, ratio, offset, nearest);
      std::vector<double> out;
      ASSERT_EQ(s.Run(x.data(), int32_t(x.size()), k, out), 0);
      ASSERT_EQ(out.size(), want.size()) << c.name;
      for (size_t i = 0; i < out.size(); ++i) {
        const size_t p = size_t(std::floor(offset + double(i) * ratio));
        // A hat output blends samples p and p + 1, so rounding error grows with the larger of the
        // two and is measured against it. The bounds test covers an output at the last sample,
        // which has no right neighbour.
        const double scale = std::max(std::fabs(x[p]), p + 1 < x.size() ? std::fabs(x[p + 1]) : 0.0);
        const double u = std::fabs(out[i] - want[i]) / (kEps * scale);
        worst = std::max(worst, u);
        EXPECT_LE(u, 4) << c.name << " output " << i;
      }
      ++checked;
    }
  }
  // Counts each pair of case and nearest mode that ran, so a reference file without stream cases,
  // or a skip that is too wide, cannot pass unnoticed.
  EXPECT_EQ(checked, 10);
  std::printf("Triangle stream vs np.interp: worst error %.2f eps of the neighbours (tolerance 4)\n", worst);
}

TEST(ResampleStream, RandomBlockSplitsEqualOneCall) {
  const std::vector<double> table = KaiserSincTable(8, 32, 8.0);
  const ResampleKernel k{table.data(), int32_t(table.size()), 32};
  std::mt19937 rng(5);
  std::normal_distribution<double> noise(0, 1);
  std::vector<double> x(3000);
  for (double& v : x) v = noise(rng);
  std::vector<Complex> z(1500);
  for (Complex& v : z) v = {noise(rng), noise(rng)};
  // Ratios and offsets whose times t0 + k ratio are exact: bit for bit.
  struct Case {
    double ratio, offset;
    int32_t stretch;
  };
  // These ratios and offsets are short binary fractions, so adding steps in any grouping gives the
  // same time. That is what permits exact comparison of whole vectors below.
  for (const Case& c : {Case{0.75, 0, 0}, Case{1.25, 0.5, 0}, Case{3, 0, 1}, Case{2.5, -4.25, 1}, Case{1, 0, 0},
                        Case{0.125, 0, 0}}) {
    // This stream is never run itself; the single call and each split start from copies of it.
    Stream<double> s(k, c.ratio, c.offset);
    std::vector<double> one;
    ASSERT_EQ(Stream<double>(s).Run(x.data(), int32_t(x.size()), k, one, c.stretch), 0);
    // Guards against two empty or nearly empty results comparing equal.
    ASSERT_GT(one.size(), 100u);
    for (uint32_t seed = 1; seed <= 4; ++seed)
      EXPECT_EQ(RunSplit(s, x, k, RandomSplit(int32_t(x.size()), seed, seed == 1 ? 3 : 400), c.stretch), one)
          << c.ratio << " seed " << seed;
    Stream<Complex> sc(k, c.ratio, c.offset);
    std::vector<Complex> onec;
    ASSERT_EQ(Stream<Complex>(sc).Run(z.data(), int32_t(z.size()), k, onec, c.stretch), 0);
    EXPECT_EQ(RunSplit(sc, z, k, RandomSplit(int32_t(z.size()), 9, 200), c.stretch), onec) << c.ratio;
  }
  // Other ratios restart each block from the carried fraction: the times, and so the
  // outputs, agree to their rounding.
  for (double ratio : {1.0 / 3, 0.7, 2.2}) {
    // Neither these ratios nor the offset 0.1 are exact in binary, so only the output count must
    // match exactly; the values get a small absolute tolerance.
    Stream<double> s(k, ratio, 0.1);
    std::vector<double> one;
    ASSERT_EQ(Stream<double>(s).Run(x.data(), int32_t(x.size()), k, one), 0);
    std::vector<double> split = RunSplit(s, x, k, RandomSplit(int32_t(x.size()), 3, 300));
    ASSERT_EQ(split.size(), one.size()) << ratio;
    double worst = 0;
    for (size_t i = 0; i < one.size(); ++i) worst = std::max(worst, std::fabs(split[i] - one[i]));
    EXPECT_LE(worst, 1e-11) << ratio;
  }
}

TEST(ResampleStream, WideStretchedKernels) {
  // Decimation by 300 with stretch: thousands of taps per output, one output at a time.
  const std::vector<double> table = KaiserSincTable(8, 32, 8.0);
  const ResampleKernel k{table.data(), int32_t(table.size()), 32};
  std::vector<double> x(60000);
  for (size_t i = 0; i < x.size(); ++i) x[i] = 2 + std::sin(2 * M_PI * double(i) / 20000);
  Stream<double> s(k, 300, 0);
  // The kernel reaches 8 * 300 = 2400 samples each side, about 4800 taps. This makes sure the case
  // really is that wide.
  EXPECT_GT(s.state.left + s.state.right, 4096);
  std::vector<double> one;
  ASSERT_EQ(Stream<double>(s).Run(x.data(), int32_t(x.size()), k, one, 1), 0);
  ASSERT_GT(one.size(), 150u);
  EXPECT_EQ(RunSplit(s, x, k, RandomSplit(int32_t(x.size()), 4, 5000), 1), one);
  // Output 10 sits at sample 3000, beyond the 2400-sample reach, so no tap falls before the
  // stream, where samples count as zero and would lower the gain. The constant 2 in the signal
  // makes a gain error show even where the sine is near zero.
  for (size_t i = 10; i < one.size(); ++i)  // unit gain on the slow sine
    EXPECT_NEAR(one[i], 2 + std::sin(2 * M_PI * 300.0 * double(i) / 20000), 2e-3) << i;
}

TEST(ResampleStream, KaiserSincReproducesSinusoids) {
  const int32_t B = 512;
  const std::vector<double> table = KaiserSincTable(32, B, 10.0);
  const ResampleKernel k{table.data(), int32_t(table.size()), B};
  struct Case {
    double ratio, f, tol;  // f in cycles per input sample
    int32_t stretch;
  };
  double worstAll = 0;
  // The kernel's passband ripple and stopband are near 1e-5 (Kaiser beta 10 over
  // 64 zero crossings); the table's linear interpolation adds less.
  for (const Case& c : {Case{0.7, 0.37, 1e-5, 0}, Case{1.3, 0.11, 1e-5, 0}, Case{0.37, 0.05, 1e-5, 0},
                        Case{2.0, 0.15, 1e-5, 1}, Case{3.1, 0.09, 1e-5, 1}}) {
    const int32_t n = 4000;
    std::vector<double> x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) x[size_t(i)] = std::sin(2 * M_PI * c.f * i + 0.3);
    Stream<double> s(k, c.ratio, 0.0);
    std::vector<double> out;
    ASSERT_EQ(s.Run(x.data(), n, k, out, c.stretch), 0);
    // Outputs whose taps lie inside the signal.
    const double reach = 32 * std::max(1.0, c.stretch ? c.ratio : 1.0) + 1;
    double worst = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = double(i) * c.ratio;
      if (t < reach) continue;
      worst = std::max(worst, std::fabs(out[i] - std::sin(2 * M_PI * c.f * t + 0.3)));
    }
    EXPECT_LE(worst, c.tol) << "ratio " << c.ratio << " f " << c.f;
    worstAll = std::max(worstAll, worst);
  }
  std::printf("Kaiser sinc resampling of sinusoids: worst error %.2e (tolerance 1e-5)\n", worstAll);
}

TEST(ResampleStream, UnitImpulseRatioOneCopiesAndNegativeOffsetsPlaceOutputs) {
  const std::vector<double> impulse = {0, 1, 0};  // B = 1
  const ResampleKernel k{impulse.data(), 3, 1};
  const std::vector<double> x = {3, -1, 4, 1, -5};
  Stream<double> s(k, 1, 0);
  std::vector<double> out;
  ASSERT_EQ(s.Run(x.data(), 5, k, out), 0);
  EXPECT_EQ(out, (std::vector<double>{3, -1, 4, 1}));  // x[4] needs the sample after it
  // Start at -0.5 with the hat: outputs at -0.5, 0.5, 1.5, ...; the sample before the
  // stream counts as zero.
  const std::vector<double> hat = TriangleTable(1);
  const ResampleKernel kh{hat.data(), 3, 1};
  Stream<double> h(kh, 1, -0.5);
  // The start time is split with a floor, so -0.5 becomes position -1 plus fraction 0.5 and the
  // fraction stays non-negative.
  EXPECT_EQ(h.state.pos, -1);
  EXPECT_EQ(h.state.frac, 0.5);
  out.clear();
  ASSERT_EQ(h.Run(x.data(), 5, kh, out), 0);
  // The first value is (0 + 3) / 2 and the last (1 - 5) / 2. The output at 4.5 waits for a sixth
  // sample.
  EXPECT_EQ(out, (std::vector<double>{1.5, 1, 1.5, 2.5, -2}));
  // Far before the start: zeros until the stream is reached.
  Stream<double> far(kh, 2, -6);
  out.clear();
  ASSERT_EQ(far.Run(x.data(), 5, kh, out), 0);
  // The times are -6, -4, -2, 0 and 2: three zeros, then x[0] and x[2]. Time 4 is held back
  // because its taps reach past the last sample.
  EXPECT_EQ(out, (std::vector<double>{0, 0, 0, 3, 4}));
}

TEST(ResampleStream, ExactCapacityAndFullBuffer) {
  const std::vector<double> hat = TriangleTable(4);
  const ResampleKernel k{hat.data(), 9, 4};
  std::vector<double> x(20);
  for (size_t i = 0; i < x.size(); ++i) x[i] = double(i * i);
  Stream<double> s(k, 1, 0);
  // Exactly as many outputs as the capacity: a success, and the stream goes on.
  std::vector<double> out(19);
  int32_t made = 0;
  ASSERT_EQ(ResampleStream(x.data(), 20, k, s.state, out.data(), 19, &made, 0), 0);
  EXPECT_EQ(made, 19);
  // Too small a buffer: the outputs made are reported, the state is unchanged.
  Stream<double> t(k, 1, 0);
  const ResamplerWorkingState<double> before = t.state;
  ASSERT_EQ(ResampleStream(x.data(), 20, k, t.state, out.data(), 7, &made, 0), ErrOutputBufferFull);
  EXPECT_EQ(made, 7);
  // The outputs already written are valid: number 6 is 6 * 6.
  EXPECT_EQ(out[6], 36);
  EXPECT_EQ(t.state.fill, before.fill);
  EXPECT_EQ(t.state.pos, before.pos);
  EXPECT_EQ(t.state.frac, before.frac);
  // Since nothing was consumed, the same block can be passed again with enough room. The retry
  // must end in the same position and fill as the stream that succeeded at once.
  ASSERT_EQ(ResampleStream(x.data(), 20, k, t.state, out.data(), 19, &made, 0), 0);
  EXPECT_EQ(made, 19);
  EXPECT_EQ(t.state.pos, s.state.pos);
  EXPECT_EQ(t.state.fill, s.state.fill);
}

TEST(ResampleStream, InvalidKernelsRatiosAndStates) {
  const std::vector<double> hat = TriangleTable(4);
  const ResampleKernel k{hat.data(), 9, 4};
  // The reset needs only the taps part of a state, so its argument checks run without any buffers.
  ResamplerTaps taps;
  EXPECT_EQ(ResampleStreamReset({hat.data(), 0, 4}, 1, 0, 0, &taps), ErrInvalidOption);
  EXPECT_EQ(ResampleStreamReset({hat.data(), 9, 0}, 1, 0, 0, &taps), ErrInvalidOption);
  EXPECT_EQ(ResampleStreamReset(k, 0, 0, 0, &taps), ErrInvalidOption);
  EXPECT_EQ(ResampleStreamReset(k, -2, 0, 0, &taps), ErrInvalidOption);
  EXPECT_EQ(ResampleStreamReset(k, 1e12, 0, 0, &taps), ErrInvalidOption);
  EXPECT_EQ(ResampleStreamReset(k, kNaN, 0, 0, &taps), ErrNotFinite);
  EXPECT_EQ(ResampleStreamReset(k, kInf, 0, 0, &taps), ErrNotFinite);
  EXPECT_EQ(ResampleStreamReset(k, 1, kNaN, 0, &taps), ErrNotFinite);
  EXPECT_EQ(ResampleStreamReset(k, 1, -1e12, 0, &taps), ErrInvalidOption);
  // A tiny negative offset rounds its fraction to 1: the next sample, fraction 0.
  ASSERT_EQ(ResampleStreamReset(k, 1, -1e-17, 0, &taps), 0);
  EXPECT_EQ(taps.pos, 0);
  EXPECT_EQ(taps.frac, 0);

  const double x[4] = {1, 2, 3, 4};
  double out[8];
  int32_t made;
  // A vanishing ratio asks for endless outputs: the buffer fills, nothing overflows.
  Stream<double> tiny(k, 1e-300, 0);
  EXPECT_EQ(ResampleStream(x, 4, k, tiny.state, out, 8, &made, 0), ErrOutputBufferFull);
  EXPECT_EQ(made, 8);
  // Each row damages one aspect of a freshly reset state and names the status expected. The
  // lambdas capture nothing, which lets them convert to plain function pointers.
  struct Corrupt {
    const char* what;
    void (*apply)(ResamplerWorkingState<double>&);
    ErrorCode want;
  };
  // A valid fraction is at least 0 and below 1. The short-history row also clears fill, so that
  // fill stays within the reduced capacity and the size check is the one reached.
  const Corrupt kCases[] = {
      {"fill past history", [](ResamplerWorkingState<double>& s) { s.fill = s.historyCapacity + 1; }, ErrInvalidOption},
      {"negative fill", [](ResamplerWorkingState<double>& s) { s.fill = -1; }, ErrInvalidOption},
      {"fraction 1", [](ResamplerWorkingState<double>& s) { s.frac = 1; }, ErrInvalidOption},
      {"fraction NaN", [](ResamplerWorkingState<double>& s) { s.frac = kNaN; }, ErrNotFinite},
      {"ratio 0", [](ResamplerWorkingState<double>& s) { s.ratio = 0; }, ErrInvalidOption},
      {"short history", [](ResamplerWorkingState<double>& s) { s.historyCapacity = 1; s.fill = 0; },
       ErrCoefficientBufferTooSmall},
      {"short coefficients", [](ResamplerWorkingState<double>& s) { s.coefficientCapacity = 1; },
       ErrCoefficientBufferTooSmall},
  };
  for (const auto& c : kCases) {
    Stream<double> s(k, 1, 0);
    c.apply(s.state);
    EXPECT_EQ(ResampleStream(x, 4, k, s.state, out, 8, &made, 0), c.want) << c.what;
    // made still held a value from an earlier call, so this shows that a rejected state sets it to
    // 0.
    EXPECT_EQ(made, 0) << c.what;
  }
}

TEST(ResampleAtTimes, TriangleKernelIsLinearInterpolation) {
  const std::vector<double> table = TriangleTable(8);
  const ResampleKernel k{table.data(), int32_t(table.size()), 8};
  double worst = 0;
  for (const auto& c : LoadReference("resampler.txt")) {
    // Real and complex cases share one file and are told apart by name prefix; names with neither
    // prefix belong to other tests.
    const bool real = StartsWith(c.name, "times/"), cplx = StartsWith(c.name, "ctimes/");
    if (!real && !cplx) continue;
    std::vector<double> t = c.fields[0];
    const int32_t m = int32_t(t.size());
    double tp = 0;
    int32_t made = -1, used = -1;
    std::vector<double> got;
    if (real) {
      // The real call works in place: each processed time in t is overwritten with its output, so
      // the original times are read from the reference case afterwards.
      ASSERT_EQ(ResampleAtTimes(c.fields[1].data(), int32_t(c.fields[1].size()), t.data(), m, k, 0, 0, &tp, &made,
                                &used),
                0);
      got = t;
    } else {
      std::vector<Complex> z(c.fields[1].size() / 2), out(static_cast<size_t>(m));
      // Complex samples are stored as interleaved real and imaginary parts, in the input and in
      // the expected outputs, which is why got is flattened the same way.
      for (size_t i = 0; i < z.size(); ++i) z[i] = {c.fields[1][2 * i], c.fields[1][2 * i + 1]};
      ASSERT_EQ(ResampleAtTimesComplex(z.data(), int32_t(z.size()), t.data(), m, k, 0, 0, &tp, out.data(), &made,
                                       &used),
                0);
      EXPECT_EQ(t, c.fields[0]);  // processed times stay
      for (const Complex& v : out) {
        got.push_back(v.real());
        got.push_back(v.imag());
      }
    }
    EXPECT_EQ(made, m) << c.name;
    // tp returns the last processed time measured from the first sample kept. All times are
    // processed here, so that is the last one minus the used samples.
    EXPECT_EQ(tp, c.fields[0].back() - used);  // re-based with the times
    for (size_t i = 0; i < got.size(); ++i) {
      const double u = std::fabs(got[i] - c.fields[2][i]) / (kEps * 4);  // samples are of order 1
      worst = std::max(worst, u);
      EXPECT_LE(u, 4) << c.name << " " << i;
    }
  }
  std::printf("Triangle time list vs np.interp: worst error %.2f of 4 eps (tolerance 4)\n", worst);
}

TEST(ResampleAtTimes, StopsRebasesAndRejectsNonFiniteTimes) {
  const std::vector<double> hat = TriangleTable(1);
  const ResampleKernel k{hat.data(), 3, 1};
  const double x[6] = {0, 10, 20, 30, 40, 50};
  std::vector<double> t = {1.5, 3.25, 4.5, 7.0, 9.0};
  double tp = -1;
  int32_t made, used;
  ASSERT_EQ(ResampleAtTimes(x, 6, t.data(), 5, k, 0, 0, &tp, &made, &used), 0);
  EXPECT_EQ(made, 3);
  // The stopping time 7 has taps 6, 7, 8: drop 6, the rest re-based by 6.
  EXPECT_EQ(used, 6);
  // The list now mixes two kinds of value: three outputs in front, then the unprocessed times 7 -
  // 6 and 9 - 6. made marks the boundary.
  EXPECT_EQ(t, (std::vector<double>{15, 32.5, 45, 1, 3}));
  EXPECT_EQ(tp, 4.5 - 6);
  // Times far outside the input, either way.
  std::vector<double> far = {-1e300, 1e300};
  tp = 0;
  ASSERT_EQ(ResampleAtTimes(x, 6, far.data(), 2, k, 0, 0, &tp, &made, &used), 0);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(far[0], 0);
  // used is not limited to the input length; for a time this distant it saturates at the largest
  // int32_t instead of overflowing.
  EXPECT_EQ(used, std::numeric_limits<int32_t>::max());
  for (double bad : {kNaN, kInf}) {
    std::vector<double> b = {1.0, bad};
    tp = 0;
    EXPECT_EQ(ResampleAtTimes(x, 6, b.data(), 2, k, 0, 0, &tp, &made, &used), ErrNotFinite);
    // The time 1.0 alone could be resampled, yet nothing is made: one non-finite entry rejects the
    // list as a whole.
    EXPECT_EQ(made, 0);
    // The previous time is checked as well, even though the two times passed are finite.
    tp = bad;
    EXPECT_EQ(ResampleAtTimes(x, 6, t.data(), 2, k, 0, 0, &tp, &made, &used), ErrNotFinite);
  }
}

TEST(ResampleAtTimes, StretchFollowsTheTimeStep) {
  const std::vector<double> table = KaiserSincTable(16, 64, 9.0);
  const ResampleKernel k{table.data(), int32_t(table.size()), 64};
  // A slow sinusoid under noise-free decimation by 4: stretched, the kernel spans the
  // steps and keeps unit gain.
  const int32_t n = 800;
  std::vector<double> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) x[size_t(i)] = std::cos(2 * M_PI * 0.02 * i);
  std::vector<double> t;
  // The kernel reaches 16 * 4 = 64 samples each side, so times from 100.3 to 696.3 keep the taps
  // within the 800 samples.
  for (double v = 100; v < 700; v += 4) t.push_back(v + 0.3);
  // The call overwrites t with outputs, so the times are kept here for computing the expected
  // values.
  std::vector<double> want = t;
  // The stretch comes from the distance to the previous time, so tp must lie one step before the
  // first entry for the first output to use the same factor of 4.
  double tp = t[0] - 4;
  int32_t made, used;
  ASSERT_EQ(ResampleAtTimes(x.data(), n, t.data(), int32_t(t.size()), k, 0, 1, &tp, &made, &used), 0);
  ASSERT_EQ(size_t(made), t.size());
  for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], std::cos(2 * M_PI * 0.02 * want[i]), 1e-5) << i;
  // The first sample the last time needs lies 4 * 16 samples back.
  EXPECT_NEAR(used, want.back() - 64, 2);
}

// ---- host records and entries ----

TEST(ResamplerHost, PackedRecordLayout) {
  static_assert(sizeof(ArrayHandle) == 8);
  EXPECT_EQ(offsetof(ResampleSpec, ratio), 0u);
  EXPECT_EQ(offsetof(ResampleSpec, nearest), 8u);
  EXPECT_EQ(offsetof(ResampleSpec, startOffset), 12u);
  EXPECT_EQ(offsetof(ResampleSpec, table), 20u);
  EXPECT_EQ(offsetof(ResampleSpec, oversampling), 28u);
  EXPECT_EQ(sizeof(ResampleSpec), 32u);
  EXPECT_EQ(offsetof(ResampleTimesSpec, nearest), 0u);
  EXPECT_EQ(offsetof(ResampleTimesSpec, stretch), 4u);
  // The one-byte stretch flag puts the table handle at an odd offset, and no padding follows the
  // last field.
  EXPECT_EQ(offsetof(ResampleTimesSpec, table), 5u);
  EXPECT_EQ(offsetof(ResampleTimesSpec, oversampling), 13u);
  EXPECT_EQ(sizeof(ResampleTimesSpec), 17u);
  EXPECT_EQ(offsetof(ResamplerState, history), 0u);
  EXPECT_EQ(offsetof(ResamplerState, fill), 8u);
  EXPECT_EQ(offsetof(ResamplerState, coefficients), 12u);
  EXPECT_EQ(offsetof(ResamplerState, step), 20u);
  EXPECT_EQ(offsetof(ResamplerState, left), 28u);
  EXPECT_EQ(offsetof(ResamplerState, right), 32u);
  EXPECT_EQ(offsetof(ResamplerState, nearest), 36u);
  EXPECT_EQ(offsetof(ResamplerState, ratio), 40u);
  EXPECT_EQ(offsetof(ResamplerState, frac), 48u);
  EXPECT_EQ(offsetof(ResamplerState, pos), 56u);
  EXPECT_EQ(sizeof(ResamplerState), 60u);
}

namespace {
// Plays the host's part: it owns the arrays whose handles sit in the two records. History and
// coefficients start empty, so the first Run has to pass a nonzero reset to get them sized.
struct HostStream {
  HostArray<double> table;
  HostArray<double> history, coefficients;
  ResampleSpec config{};
  ResamplerState state{};
  HostStream(const std::vector<double>& t, int32_t B, double ratio, double offset) : table(t) {
    config.ratio = ratio;
    config.nearest = 0;
    config.startOffset = offset;
    config.table = table;
    config.oversampling = B;
    state.history = history;
    state.coefficients = coefficients;
  }
  int32_t Run(const std::vector<double>& x, int32_t reset, std::vector<double>& outputs, int32_t stretch = 0) {
    HostArray<double> in(x), out;
    int32_t made = -1;
    int32_t e = ResampleStreamH(in, &state, &config, reset, out, &made, stretch);
    std::vector<double> v = out.values();
    EXPECT_LE(made, int32_t(v.size()));
    // The output array may be longer than the number made, so only the first made values are
    // taken; the max covers a negative count.
    outputs.insert(outputs.end(), v.begin(), v.begin() + std::max(made, 0));
    return e;
  }
};
}  // namespace

TEST(ResamplerHost, StreamEntryResetsCarriesAndKeepsStateOnFailure) {
  const std::vector<double> table = KaiserSincTable(8, 16, 8.0);
  std::vector<double> x(600);
  for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.05 * double(i)) + 0.1 * std::cos(1.3 * double(i));
  HostStream one(table, 16, 1.5, 0.25);
  std::vector<double> all;
  ASSERT_EQ(one.Run(x, 1, all), 0);
  // Reset sized both state arrays to left + right + 1 and wrote the taps.
  int32_t left, right;
  double step, first;
  // Fraction 0 is passed although the stream starts at 0.25, because the arrays are sized for the
  // widest tap set. A reach of 8 * 1.5 = 12 samples gives left 13 and right 12, so 26 elements.
  ASSERT_EQ(ResampleTapsCompute(int32_t(table.size()), 16, 1.5, 0, &left, &right, &step, &first), 0);
  EXPECT_EQ(one.history.count(), left + right + 1);
  EXPECT_EQ(one.coefficients.count(), left + right + 1);
  EXPECT_EQ(one.state.ratio, 1.5);

  // This is a setting of the host as a whole, so it is put back to 0 after the split run. The
  // reference output was produced before it was switched on.
  AnakitHostSetMoveOnResize(1);
  HostStream split(table, 16, 1.5, 0.25);
  std::vector<double> parts;
  size_t at = 0;
  int32_t reset = 1;
  for (int32_t b : RandomSplit(int32_t(x.size()), 21, 50)) {
    ASSERT_EQ(split.Run(std::vector<double>(x.begin() + long(at), x.begin() + long(at + size_t(b))), reset, parts), 0);
    // Only the first block resets; a later reset would discard the carried history and position.
    reset = 0;
    at += size_t(b);
  }
  AnakitHostSetMoveOnResize(0);
  EXPECT_EQ(parts, all);
  EXPECT_EQ(split.state.pos, one.state.pos);
  EXPECT_EQ(split.state.fill, one.state.fill);

  // A corrupt record fails cleanly and is left as it was, history included.
  const ResamplerState saved = split.state;
  const std::vector<double> savedHistory = split.history.values();
  split.state.frac = 2;
  std::vector<double> none;
  EXPECT_EQ(split.Run(x, 0, none), ErrInvalidOption);
  EXPECT_TRUE(none.empty());
  split.state.frac = saved.frac;
  // Only frac is restored by hand, so equality of all bytes shows the failed call changed no other
  // field. The packed record has no padding bytes to upset the comparison.
  EXPECT_EQ(std::memcmp(&split.state, &saved, sizeof saved), 0);
  EXPECT_EQ(split.history.values(), savedHistory);

  // The host refuses to give the history back (the output is the first resize, the
  // history the second): the record was written before and is now put back.
  AnakitHostFailResizeAt(2);
  EXPECT_EQ(split.Run(std::vector<double>(x.begin(), x.begin() + 40), 0, none), ErrOutOfMemory);
  AnakitHostFailResizeAt(0);
  EXPECT_EQ(std::memcmp(&split.state, &saved, sizeof saved), 0);
  EXPECT_EQ(split.history.values(), savedHistory);
}

TEST(ResamplerHost, ComplexStreamMatchesTheCoreAndStretchWidensTaps) {
  const std::vector<double> table = KaiserSincTable(8, 16, 8.0);
  const ResampleKernel k{table.data(), int32_t(table.size()), 16};
  std::vector<Complex> z(400);
  for (size_t i = 0; i < z.size(); ++i) z[i] = {std::cos(0.07 * double(i)), std::sin(0.05 * double(i))};
  for (int32_t stretch : {0, 1}) {
    HostArray<double> tableArray(table);
    HostArray<Complex> history;
    HostArray<double> coefficients;
    // Values follow the field order: ratio, nearest, startOffset, table, oversampling. Stretch is
    // not in this record and is passed with each call.
    ResampleSpec config{3.0, 0, 0.5, tableArray, 16};
    ResamplerState state{};
    state.history = history;
    state.coefficients = coefficients;
    HostArray<Complex> in(z), out;
    int32_t made = -1;
    ASSERT_EQ(ResampleStreamComplexH(in, &state, &config, 1, out, &made, stretch), 0);
    EXPECT_EQ(history.count(), 50);  // sized at the reset for the stretched taps at fraction 0: 25 + 24 + 1
    // Decimating by 3 with stretch spreads the kernel over three times the taps.
    EXPECT_EQ(state.left + state.right, stretch ? 48 : 16);
    Stream<Complex> core(k, 3.0, 0.5);
    std::vector<Complex> want;
    ASSERT_EQ(core.Run(z.data(), int32_t(z.size()), k, want, stretch), 0);
    std::vector<Complex> got = out.values();
    got.resize(size_t(made));
    // Host entry and core must agree bit for bit, including the number of outputs.
    EXPECT_EQ(got, want) << stretch;
  }
}

TEST(ResamplerHost, ResetFailuresLeaveAConsistentRecord) {
  const std::vector<double> table = TriangleTable(4);
  HostStream s(table, 4, 1, 0);
  std::vector<double> out;
  s.config.ratio = kNaN;
  EXPECT_EQ(s.Run({1, 2, 3}, 1, out), ErrNotFinite);
  s.config.ratio = 0;
  EXPECT_EQ(s.Run({1, 2, 3}, 1, out), ErrInvalidOption);
  s.config.ratio = 1;
  s.config.oversampling = 0;
  EXPECT_EQ(s.Run({1, 2, 3}, 1, out), ErrInvalidOption);
  s.config.oversampling = 4;
  // The history cannot be sized: out of memory; the record already describes the
  // fresh stream, and a later call without reset fails cleanly on the short history.
  AnakitHostFailResizeAt(1);
  EXPECT_EQ(s.Run({1, 2, 3}, 1, out), ErrOutOfMemory);
  AnakitHostFailResizeAt(0);
  EXPECT_EQ(s.state.fill, 0);
  EXPECT_EQ(s.Run({1, 2, 3}, 0, out), ErrCoefficientBufferTooSmall);
  EXPECT_TRUE(out.empty());
  ASSERT_EQ(s.Run({1, 2, 3}, 1, out), 0);
  // The output at time 2 needs a fourth sample, so three samples give two outputs. It also shows
  // that the earlier failures left nothing that a new reset does not replace.
  EXPECT_EQ(out, (std::vector<double>{1, 2}));
  s.config.ratio = 1e-300;  // more outputs than an array holds
  out.clear();
  // The host entry sizes the output itself, so an endless count shows up as an allocation failure
  // and not as a full buffer.
  EXPECT_EQ(s.Run({1, 2, 3}, 1, out), ErrOutOfMemory);
  EXPECT_TRUE(out.empty());
}

TEST(ResamplerHost, TimeListEntries) {
  const std::vector<double> hat = TriangleTable(1);
  HostArray<double> table(hat);
  ResampleTimesSpec config{};
  config.nearest = 0;
  config.stretch = 0;
  config.table = table;
  config.oversampling = 1;
  HostArray<double> x(std::vector<double>{0, 10, 20, 30});
  HostArray<double> times(std::vector<double>{0.5, 2.25, 5.0});
  double tp = 0;
  int32_t made = -1, used = -1;
  ASSERT_EQ(ResampleAtTimesH(x, times, &config, &tp, &made, &used), 0);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(used, 4);
  // 0.5 and 2.25 became outputs. Time 5 needs taps 4, 5 and 6, so all 4 samples can go and it is
  // left as 5 - 4 = 1.
  EXPECT_EQ(times.values(), (std::vector<double>{5, 22.5, 1}));
  EXPECT_EQ(tp, 2.25 - 4);

  HostArray<Complex> z(std::vector<Complex>{{0, 1}, {10, 2}, {20, 3}});
  HostArray<Complex> out;
  HostArray<double> t2(std::vector<double>{0.5, 1.5});
  tp = 0;
  ASSERT_EQ(ResampleAtTimesComplexH(z, out, t2, &config, &tp, &made, &used), 0);
  // The complex entry writes to its own array, so the times in t2 remain and can be passed again
  // below.
  EXPECT_EQ(out.values(), (std::vector<Complex>{{5, 1.5}, {15, 2.5}}));
  EXPECT_EQ(t2.values(), (std::vector<double>{0.5, 1.5}));
  HostArray<double> bad(std::vector<double>{kNaN});
  EXPECT_EQ(ResampleAtTimesComplexH(z, out, bad, &config, &tp, &made, &used), ErrNotFinite);
  // The array held two values from the previous call; a failed call empties it so that stale
  // outputs are not mistaken for new ones.
  EXPECT_EQ(out.count(), 0);
  EXPECT_EQ(made, 0);
  // The output cannot be sized: emptied, the status returned.
  AnakitHostFailResizeAt(1);
  EXPECT_EQ(ResampleAtTimesComplexH(z, out, t2, &config, &tp, &made, &used), ErrOutOfMemory);
  AnakitHostFailResizeAt(0);
  EXPECT_EQ(out.count(), 0);
}
