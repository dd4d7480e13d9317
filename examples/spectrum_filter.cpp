// The C++ core API on plain arrays: the spectrum of a two-tone signal, then a
// Butterworth lowpass designed and run over it, and the spectrum again.
//
// The program checks its own results against closed forms (the tone bins, and the
// gain of a bilinear-transform Butterworth filter) and exits non-zero on a mismatch.
#include <anakit/fft.hpp>
#include <anakit/filter.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFs = 1000.0;   // sampling rate, Hz
constexpr int32_t kN = 1000;     // one second: every tone has a whole number of periods

// Amplitude of bin k of a halfcomplex spectrum of n real samples, scaled so that a
// sine of amplitude A reads A.
double BinAmplitude(const std::vector<double>& h, int32_t k) {
  const int32_t n = int32_t(h.size());
  const double re = h[size_t(k)];
  const double im = (k == 0 || 2 * k == n) ? 0.0 : h[size_t(n - k)];
  return 2.0 * std::hypot(re, im) / n;
}

// The spectrum of the last kN samples of x.
std::vector<double> Spectrum(const std::vector<double>& x) {
  std::vector<double> h(static_cast<size_t>(kN));
  anakit::FftPlan* plan = anakit::FftPlanAcquire(kN);
  if (!plan) return {};
  ErrorCode e = anakit::RealFft(plan, x.data() + (x.size() - size_t(kN)), h.data(), 1, 1, kN);
  anakit::FftPlanRelease(plan);
  if (e != NoError) return {};
  return h;
}

}  // namespace

int main() {
  // 50 Hz at amplitude 1 and 120 Hz at amplitude 0.5, three seconds long so the
  // filter's transient has died out in the last second.
  const int32_t total = 3 * kN;
  std::vector<double> x(static_cast<size_t>(total));
  for (int32_t i = 0; i < total; ++i) {
    const double t = i / kFs;
    x[size_t(i)] = std::sin(2 * kPi * 50 * t) + 0.5 * std::sin(2 * kPi * 120 * t);
  }

  std::vector<double> h = Spectrum(x);
  if (h.empty()) return 1;
  std::printf("input   : 50 Hz amplitude %.6f, 120 Hz amplitude %.6f\n", BinAmplitude(h, 50), BinAmplitude(h, 120));
  int failures = 0;
  if (std::fabs(BinAmplitude(h, 50) - 1.0) > 1e-12 || std::fabs(BinAmplitude(h, 120) - 0.5) > 1e-12) ++failures;

  // Fourth-order Butterworth lowpass at 80 Hz: two second-order sections.
  anakit::IirFilter filter;
  filter.type = anakit::kLowpass;
  filter.order = 4;
  const int32_t sections = (filter.order + 1) / 2;
  std::vector<double> a(2 * size_t(sections)), b(3 * size_t(sections)), state(2 * size_t(sections));
  filter.aCount = int32_t(a.size());
  filter.a = a.data();
  filter.bCount = int32_t(b.size());
  filter.b = b.data();
  filter.stateCount = int32_t(state.size());
  filter.state = state.data();
  filter.reset = 1;
  const double cutoff = 80.0;
  if (ErrorCode e = anakit::IirDesignButterworth(kFs, cutoff, 0.0, filter); e != NoError) {
    std::printf("IirDesignButterworth failed: %s\n", ErrorName(e));
    return 1;
  }
  std::vector<double> y(x.size());
  if (ErrorCode e = anakit::CascadeFilter(x.data(), total, filter, y.data()); e != NoError) {
    std::printf("CascadeFilter failed: %s\n", ErrorName(e));
    return 1;
  }

  std::vector<double> g = Spectrum(y);
  if (g.empty()) return 1;
  // The bilinear transform maps f to tan(pi f / fs): |H(f)|^2 = 1 / (1 + (w / wc)^(2 order)).
  auto gain = [&](double f) {
    const double ratio = std::tan(kPi * f / kFs) / std::tan(kPi * cutoff / kFs);
    return 1.0 / std::sqrt(1.0 + std::pow(ratio, 2 * filter.order));
  };
  const double g50 = BinAmplitude(g, 50), g120 = BinAmplitude(g, 120) / 0.5;
  const double worst = std::max(std::fabs(g50 - gain(50)), std::fabs(g120 - gain(120)));
  std::printf("filtered: 50 Hz gain %.6f (expected %.6f), 120 Hz gain %.6f (expected %.6f), worst error %.1e "
              "(tolerance 1e-12)\n", g50, gain(50), g120, gain(120), worst);
  if (!(worst <= 1e-12)) ++failures;

  std::printf("%s\n", failures ? "MISMATCH" : "ok");
  return failures ? 1 : 0;
}
