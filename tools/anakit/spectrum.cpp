// anakit spectrum: windowed power and cross spectra, averaged over segments.
//
// Each segment is multiplied by the window divided by its coherent gain, so that a
// tone of amplitude A at a bin centre shows as A^2/2 in the one-sided power spectrum
// whatever the window. The density divides by the equivalent noise bandwidth of a
// bin, ENBW fs / L, so that white noise of variance s^2 integrates to s^2.
#include <algorithm>
#include <cmath>
#include <complex>

#include "anakit/fft.hpp"
#include "anakit/spectra.hpp"
#include "commands.hpp"

namespace anakit::tool {

namespace {

// Cuts a signal, or a pair of equally long ones, into overlapping segments, windows and transforms
// them, and averages the spectra. Plan fixes the segment layout first, since the window and the
// work arrays are sized by its length. The loop then sums raw bins over the segments, and
// OutputBins supplies the order, weights and frequencies with which those sums are turned into
// output. Averaging and density scaling are applied at that last stage, followed by decibels if
// asked for.
struct Segments {
  // The step is the distance between segment starts in samples, smaller than the length when
  // segments overlap.
  int32_t length, step, count;
};

// Without a segment length the whole signal is one segment, and a longer request is cut to the
// signal. For n = 1000, segment 256 and overlap 0.5, the step is 128 and the count 1 + 744 / 128 =
// 6; the last segment ends at sample 895 and the remaining 104 are not used.
Segments Plan(int64_t n, const SpectrumOptions& o) {
  Segments s;
  s.length = int32_t(o.segment > 0 ? std::min<int64_t>(o.segment, n) : n);
  // A step of at least 1 keeps the division below valid when the overlap is close to 1.
  s.step = std::max<int32_t>(1, int32_t(std::lround(s.length * (1 - o.overlap))));
  s.count = int32_t(1 + (n - s.length) / s.step);
  return s;
}

// Bin order and weights of the output: one-sided bins 0..L/2 with every bin but DC
// and Nyquist doubled, or all bins in ascending frequency.
std::vector<int32_t> OutputBins(int32_t L, bool twoSided, std::vector<double>& factor, std::vector<double>& freq,
                                double fs) {
  std::vector<int32_t> bins;
  if (twoSided) {
    for (int32_t k = -(L / 2); k <= (L - 1) / 2; ++k) {
      // Negative frequencies sit in the upper half of the transform: L = 8 gives bins 4 5 6 7 0 1
      // 2 3, and L = 5 gives 3 4 0 1 2.
      bins.push_back(k < 0 ? k + L : k);
      factor.push_back(1);
      freq.push_back(k * fs / L);
    }
  } else {
    for (int32_t k = 0; k <= L / 2; ++k) {
      bins.push_back(k);
      // An odd L has no Nyquist bin, so for L = 5 bins 1 and 2 are both doubled, standing in for 4
      // and 3.
      factor.push_back(k == 0 || 2 * k == L ? 1 : 2);
      freq.push_back(k * fs / L);
    }
  }
  return bins;
}

}  // namespace

int RunSpectrum(const SpectrumOptions& o, const OutputOptions& out) {
  Signal x = ReadSignal(o.in);
  bool cross = !o.crossColumn.empty() || !o.crossFile.empty();
  Signal y;
  if (cross) {
    // The second signal inherits the first one's input options, except for the column and, if
    // given, the file.
    InputOptions yin = o.in;
    if (!o.crossFile.empty()) yin.file = o.crossFile;
    yin.column = o.crossColumn;
    y = ReadSignal(yin);
    // Segments are taken at the same offsets from both signals, so the lengths have to agree.
    if (y.samples.size() != x.samples.size())
      throw ToolError("the two signals differ in length (" + std::to_string(x.samples.size()) + " and " +
                      std::to_string(y.samples.size()) + " samples)");
  }
  int64_t n = int64_t(x.samples.size());
  if (n < 2) throw ToolError("a spectrum needs at least 2 samples", ErrCountNotPositive);
  Segments seg = Plan(n, o);
  if (seg.length < 2) throw ToolError("segments need at least 2 samples", ErrCountNotPositive);
  double enbw = 1, cg = 1;
  std::vector<double> w = ScaledWindowValues(o.window, seg.length, o.windowParameter, &enbw, &cg);

  std::vector<double> power(seg.length, 0.0), re(seg.length, 0.0), im(seg.length, 0.0);
  std::vector<double> a(seg.length), b(seg.length), sre(seg.length), sim(seg.length);
  Progress progress("spectrum", int64_t(seg.count) * seg.length);
  for (int32_t s = 0; s < seg.count; ++s) {
    // Widened to 64 bits before multiplying, as the offset is computed from two 32-bit numbers.
    const double* xs = x.samples.data() + int64_t(s) * seg.step;
    for (int32_t i = 0; i < seg.length; ++i) a[i] = xs[i] * w[i];
    if (cross) {
      const double* ys = y.samples.data() + int64_t(s) * seg.step;
      for (int32_t i = 0; i < seg.length; ++i) b[i] = ys[i] * w[i];
      Check(CrossSpectrum(a.data(), b.data(), 1, seg.length, sre.data(), sim.data(), 1), "cross spectrum");
      // Real and imaginary parts are summed separately, so components with a steady phase between
      // the signals add up while those with a changing phase tend to cancel.
      for (int32_t k = 0; k < seg.length; ++k) re[k] += sre[k], im[k] += sim[k];
    } else {
      // The spectrum replaces the windowed samples in a, which is refilled for the next segment.
      Check(PowerSpectrum(a.data(), seg.length), "power spectrum");
      for (int32_t k = 0; k < seg.length; ++k) power[k] += a[k];
    }
    progress.Update(int64_t(s + 1) * seg.length);
  }

  std::vector<double> factor, freq;
  auto bins = OutputBins(seg.length, o.twoSided, factor, freq, x.fs);
  double binWidth = x.fs / seg.length;
  // With fs = 1000, L = 500 and a noise bandwidth of 1.5 bins, a density is divided by 1.5 * 2 = 3
  // on top of the segment count.
  double scale = 1.0 / seg.count / (o.density ? enbw * binWidth : 1.0);
  // The factor is 10 because p is already a power; the cross spectrum, a product of two
  // amplitudes, uses it too.
  auto toDb = [&](double p) { return 10 * std::log10(p / o.dbReference); };

  Result r;
  r.command = cross ? "cross-spectrum" : "spectrum";
  r.Set("samples", int64_t(n));
  r.Set("fs", x.fs);
  r.Set("window", o.window);
  r.Set("segment_length", int64_t(seg.length));
  r.Set("segments", int64_t(seg.count));
  r.Set("noise_bandwidth_bins", enbw);
  r.Set("coherent_gain", cg);
  r.Set("resolution", enbw * binWidth);

  Figure fig;
  Panel panel;
  panel.xLabel = "frequency";
  std::string unit = o.density ? "power density" : "power";
  std::vector<double> shown;
  if (!cross) {
    std::vector<double> p;
    double total = 0;
    for (size_t i = 0; i < bins.size(); ++i) {
      p.push_back(power[bins[i]] * factor[i] * scale);
      // Leaves out the density scale, so the mean square is the same for either output. The window
      // spreads power over neighbouring bins, which raises the sum by the noise bandwidth;
      // dividing by it below undoes that.
      total += power[bins[i]] * factor[i] / seg.count;
    }
    // Searched before conversion to decibels; of equal bins the lowest in output order wins.
    size_t peak = size_t(std::max_element(p.begin(), p.end()) - p.begin());
    r.Set("mean_square", total / enbw);
    r.Set("peak_frequency", freq[peak]);
    r.Set(o.db ? "peak_db" : "peak_power", o.db ? toDb(p[peak]) : p[peak]);
    shown = p;
    if (o.db)
      for (double& v : shown) v = toDb(v);
    r.AddTable("spectrum").Add("frequency", freq).Add(o.db ? (o.density ? "psd_db" : "power_db") : (o.density ? "psd" : "power"), shown);
    fig.title = "Power spectrum of " + x.name + " (" + o.window + " window)";
    panel.title = std::to_string(seg.count) + " segment(s) of " + std::to_string(seg.length) + " samples";
    panel.yLabel = o.db ? unit + " (dB)" : unit;
    panel.series.push_back({x.name, freq, shown, SeriesStyle::Line, 0, false});
    char label[64];
    std::snprintf(label, sizeof label, "peak %.6g", freq[peak]);
    panel.markers.push_back({freq[peak], shown[peak], label, 1});
    fig.panels.push_back(panel);
  } else {
    std::vector<double> cre, cim, mag, phase;
    for (size_t i = 0; i < bins.size(); ++i) {
      std::complex<double> s(re[bins[i]], im[bins[i]]);
      // The weight is real and positive, so the phase is unaffected.
      s *= factor[i] * scale;
      cre.push_back(s.real());
      cim.push_back(s.imag());
      mag.push_back(o.db ? toDb(std::abs(s)) : std::abs(s));
      phase.push_back(std::arg(s) * 180 / M_PI);
    }
    size_t peak = size_t(std::max_element(mag.begin(), mag.end()) - mag.begin());
    r.Set("peak_frequency", freq[peak]);
    r.Set(o.db ? "peak_db" : "peak_magnitude", mag[peak]);
    r.Set("peak_phase_deg", phase[peak]);
    r.AddTable("cross_spectrum")
        .Add("frequency", freq)
        .Add("re", cre)
        .Add("im", cim)
        .Add(o.db ? "magnitude_db" : "magnitude", mag)
        .Add("phase_deg", phase);
    fig.title = "Cross spectrum of " + x.name + " and " + y.name + " (" + o.window + " window)";
    panel.title = "magnitude";
    panel.yLabel = o.db ? "|S| (dB)" : "|S|";
    panel.series.push_back({"|S|", freq, mag, SeriesStyle::Line, 0, false});
    fig.panels.push_back(panel);
    Panel ph;
    ph.title = "phase";
    ph.xLabel = "frequency";
    ph.yLabel = "phase (degrees)";
    ph.yMin = -180, ph.yMax = 180;
    std::vector<double> pf, pv;
    // The plot gets gaps where the phase wraps around; the table keeps the unbroken columns.
    BreakPhaseWraps(freq, phase, pf, pv);
    ph.series.push_back({"phase", pf, pv, SeriesStyle::Line, 1, false});
    fig.panels.push_back(ph);
    fig.panelHeight = 320;
  }
  return Finish(r, out, &fig);
}

}  // namespace anakit::tool
