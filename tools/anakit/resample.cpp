// anakit resample: band-limited rate change through the library's kernel-table
// resampler, with a Kaiser-windowed sinc kernel.
#include <algorithm>
#include <cmath>

#include "anakit/resampler.hpp"
#include "anakit/synthesis.hpp"
#include "commands.hpp"

namespace anakit::tool {

namespace {

// Kaiser beta of the kernel's window: about -80 dB side lobes.
constexpr double kKernelBeta = 8.0;
// Outputs per call, so that progress can be shown.
constexpr int32_t kResampleBlock = 1 << 16;

// sinc(t) w(t / halfWidth) at t = (i - c)/B, c = halfWidth B, divided by B as the
// resampler expects of its tables.
std::vector<double> SincKernel(int32_t halfWidth, int32_t oversampling) {
  int32_t centre = halfWidth * oversampling;
  std::vector<double> table(size_t(2 * centre + 1));
  double norm = BesselI0Series(kKernelBeta);
  for (int32_t i = 0; i <= 2 * centre; ++i) {
    double t = double(i - centre) / oversampling;
    double u = t / halfWidth;
    double w = BesselI0Series(kKernelBeta * std::sqrt(std::max(0.0, 1 - u * u))) / norm;
    double s = t == 0 ? 1.0 : std::sin(M_PI * t) / (M_PI * t);
    table[i] = s * w / oversampling;
  }
  return table;
}

}  // namespace

int RunResample(const ResampleOptions& o, const OutputOptions& out) {
  Signal x = ReadSignal(o.in);
  if ((o.rate > 0) == (o.ratio > 0)) throw ToolError("give one of --rate and --ratio");
  double fsOut = o.rate > 0 ? o.rate : x.fs * o.ratio;
  double step = x.fs / fsOut;  // input samples per output sample
  if (!(step > 0) || !std::isfinite(step) || step > kMaxResampleRatio)
    throw ToolError("the rate ratio is out of range", ErrInvalidOption);
  int64_t n = int64_t(x.samples.size());
  int64_t m = int64_t(std::floor((n - 1) / step + 1e-9)) + 1;
  if (m > INT32_MAX) throw ToolError("the output would be too long", ErrOutOfMemory);

  std::vector<double> table = SincKernel(o.halfWidth, o.oversampling);
  ResampleKernel kernel{table.data(), int32_t(table.size()), o.oversampling};
  // Zeros after the end let the last outputs see a full kernel, as they would see
  // zeros before the start.
  int64_t pad = int64_t(std::ceil(o.halfWidth * std::max(1.0, step))) + 2;
  if (n + pad > INT32_MAX) throw ToolError("the input is too long", ErrOutOfMemory);
  std::vector<double> padded(x.samples);
  padded.resize(size_t(n + pad), 0.0);

  std::vector<double> y(static_cast<size_t>(m));
  for (int64_t k = 0; k < m; ++k) y[k] = double(k) * step;
  Progress progress("resample", m, int64_t(1) << 20);
  int64_t done = 0;
  while (done < m) {
    int32_t count = int32_t(std::min<int64_t>(kResampleBlock, m - done));
    double previous = done == 0 ? -step : double(done - 1) * step;
    int32_t produced = 0, consumed = 0;
    Check(ResampleAtTimes(padded.data(), int32_t(padded.size()), y.data() + done, count, kernel, 0, 1, &previous,
                          &produced, &consumed),
          "resampling");
    if (produced < count) throw ToolError("the resampler stopped early", ErrInternal);
    done += count;
    progress.Update(done);
  }
  std::vector<double> t(static_cast<size_t>(m));
  for (int64_t k = 0; k < m; ++k) t[k] = x.t0 + double(k) / fsOut;

  Result r;
  r.command = "resample";
  r.Set("samples_in", n);
  r.Set("samples_out", m);
  r.Set("fs_in", x.fs);
  r.Set("fs_out", fsOut);
  if (!o.outputFile.empty()) {
    WriteColumns(o.outputFile, {"time", "value"}, {t, y}, fsOut);
    r.Set("output", o.outputFile);
  } else {
    r.AddTable("signal").Add("time", t).Add("value", y);
  }
  Figure fig;
  fig.title = "Resampled " + x.name;
  Panel p;
  p.xLabel = "time";
  p.yLabel = "value";
  std::vector<double> tin(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) tin[i] = x.t0 + double(i) / x.fs;
  p.series.push_back({"input", tin, x.samples, SeriesStyle::Line, 7, false});
  p.series.push_back({"resampled", t, y, m <= 2000 ? SeriesStyle::Points : SeriesStyle::Line, 0, false});
  fig.panels.push_back(p);
  return Finish(r, out, &fig);
}

}  // namespace anakit::tool
