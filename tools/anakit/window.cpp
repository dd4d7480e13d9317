// anakit window: a smoothing window's values, gains and spectrum.
#include <algorithm>
#include <cmath>

#include "anakit/fft.hpp"
#include "anakit/synthesis.hpp"
#include "commands.hpp"

namespace anakit::tool {

namespace {

// Zero-padding of the window's spectrum: enough points per bin to read the side
// lobes to a few hundredths of a dB.
constexpr int32_t kSpectrumPointsPerBin = 64;
constexpr int32_t kMaxSpectrumLength = 1 << 18;

}  // namespace

int RunWindow(const WindowOptions& o, const OutputOptions& out) {
  int32_t n = o.n;
  std::vector<double> w;
  if (o.symmetric) {
    int type = WindowType(o.name);
    double parameter = o.parameter;
    if (std::isnan(parameter)) parameter = DefaultWindowParameter(type);
    w.assign(size_t(n), 1.0);
    Check(SymmetricWindow(type, w.data(), n, parameter), "window " + o.name);
  } else {
    double cg = 1;
    w = ScaledWindowValues(o.name, n, o.parameter, nullptr, &cg);
    for (double& v : w) v *= cg;
  }
  WindowGains gains{};
  Check(WindowGainAndBandwidth(w.data(), n, &gains), "window gains");

  // |W(f)|^2 on a fine grid from the zero-padded window, in dB below its peak.
  int32_t perBin = std::max(1, std::min(kSpectrumPointsPerBin, kMaxSpectrumLength / n));
  int32_t L = n * perBin;
  std::vector<double> padded(size_t(L), 0.0);
  std::copy(w.begin(), w.end(), padded.begin());
  Check(PowerSpectrum(padded.data(), L), "window spectrum");
  std::vector<double> bins, db;
  double peak = padded[0];
  for (int32_t k = 0; k <= L / 2; ++k) {
    bins.push_back(double(k) / perBin);
    db.push_back(10 * std::log10(std::max(padded[k] / peak, 1e-30)));
  }
  // The highest side lobe: the largest value after the first minimum of the main lobe.
  size_t k = 1;
  while (k + 1 < db.size() && db[k + 1] < db[k]) ++k;
  double sidelobe = k + 1 < db.size() ? *std::max_element(db.begin() + long(k), db.end()) : NAN;

  Result r;
  r.command = "window";
  r.Set("window", o.name);
  r.Set("length", int64_t(n));
  r.Set("symmetric", int64_t(o.symmetric));
  r.Set("coherent_gain", gains.coherentGain);
  r.Set("noise_bandwidth_bins", gains.noiseBandwidth);
  r.Set("highest_sidelobe_db", sidelobe);
  std::vector<double> index(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) index[i] = i;
  r.AddTable("window").Add("index", index).Add("w", w);

  Figure fig;
  fig.title = o.name + " window, " + std::to_string(n) + (o.symmetric ? " points (symmetric)" : " points (periodic)");
  Panel shape;
  shape.title = "shape";
  shape.xLabel = "sample";
  shape.yLabel = "w";
  shape.series.push_back({"", index, w, SeriesStyle::Line, 0, false});
  Panel spectrum;
  spectrum.title = "spectrum";
  spectrum.xLabel = "frequency (bins)";
  spectrum.yLabel = "dB";
  size_t shown = std::min(bins.size(), size_t(std::min(n / 2, 40)) * perBin + 1);
  spectrum.series.push_back({"", std::vector<double>(bins.begin(), bins.begin() + long(shown)),
                             std::vector<double>(db.begin(), db.begin() + long(shown)), SeriesStyle::Line, 1, false});
  spectrum.yMin = std::max(-200.0, std::floor((std::isnan(sidelobe) ? -100 : sidelobe) / 20) * 20 - 40);
  spectrum.yMax = 5;
  if (!std::isnan(sidelobe)) spectrum.guides.push_back({false, sidelobe, "highest side lobe", 7});
  fig.panels = {shape, spectrum};
  fig.panelHeight = 320;
  return Finish(r, out, &fig);
}

}  // namespace anakit::tool
