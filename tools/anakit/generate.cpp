// anakit generate: waveforms, pulse trains and noise from the library's generators.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "anakit/filter.hpp"
#include "anakit/synthesis.hpp"
#include "commands.hpp"

namespace anakit::tool {

namespace {

// Builds a signal of n samples in a fixed order: the shape, then optional noise, then the offset,
// and finally the time axis. RunGenerate picks the generator by shape name, summing one wave per
// frequency for the periodic shapes, and writes the samples to a file or into the result table.
// Amplitudes pair with frequencies by position and the last one repeats: three tones with
// amplitudes 1, 0.5 use 1, 0.5, 0.5, and an empty list means 1.
double Amplitude(const GenerateOptions& o, size_t i) {
  if (o.amplitude.empty()) return 1;
  return i < o.amplitude.size() ? o.amplitude[i] : o.amplitude.back();
}

// Adds to y in place, so it serves both as a shape of its own on a zero signal and as a
// disturbance on another shape. The generator state starts zeroed on each call and nothing carries
// over.
void AddNoise(const GenerateOptions& o, double level, std::vector<double>& y) {
  std::vector<double> noise(y.size());
  GeneratorState state{};
  int32_t n = int32_t(y.size());
  if (o.noiseKind == "gaussian") {
    GaussianPairState pair{};
    Check(GaussianWhiteNoise(n, level, o.seed, &state, &pair, noise.data()), "gaussian noise");
  } else if (o.noiseKind == "uniform") {
    Check(UniformWhiteNoise(n, level, o.seed, &state, noise.data()), "uniform noise");
  } else {
    throw ToolError("unknown noise kind '" + o.noiseKind + "' (gaussian, uniform)");
  }
  for (size_t i = 0; i < y.size(); ++i) y[i] += noise[i];
}

// A pulse train between offset and offset + amplitude whose edges are straight
// ramps with the given 10-90 % time: the square wave through a moving average of
// m samples (a ramp over m samples rises from 10 % to 90 % in 0.8 m). The train
// starts in the middle of its low state (phase 0 is the start of a pulse), so that
// its first pulse is whole.
void PulseTrain(const GenerateOptions& o, double f, std::vector<double>& y) {
  int32_t n = int32_t(y.size());
  double high = 3.6 * std::clamp(o.duty, 0.0, 100.0);
  // Skips the pulse and half of the low part. At 25 % duty high is 90 degrees, so the start is 90
  // + 135 = 225, midway between 90 and 360; o.phase shifts it from there.
  double phase = o.phase + high + 0.5 * (360 - high), a = Amplitude(o, 0);
  Check(SquareWave(n, 1.0, f / o.fs, &phase, o.duty, y.data()), "square wave");
  // Maps the square wave from -1..1 to 0..a, so the low state is 0 until RunGenerate adds the
  // offset.
  for (double& v : y) v = 0.5 * (v + 1.0) * a;
  // A 0.008 s rise at 1000 samples per second gives 8 / 0.8 = 10 samples. A result of 0 or 1
  // leaves the edges as they are.
  int32_t m = int32_t(std::lround(o.rise * o.fs / 0.8));
  if (m > 1) {
    // The zero history stands for a low state before the first sample, which fits a train that
    // starts low and avoids a false edge at the start.
    std::vector<double> box(size_t(m), 1.0 / m), history(size_t(m - 1), 0.0), smooth(y.size());
    Check(DirectFormFilter(y.data(), n, nullptr, nullptr, 0, box.data(), history.data(), m, smooth.data()),
          "edge shaping");
    y.swap(smooth);
  }
}

}  // namespace

int RunGenerate(const GenerateOptions& o, const OutputOptions& out) {
  int32_t n = o.n;
  std::vector<double> y(size_t(n), 0.0);
  std::vector<double> freq = o.frequency.empty() ? std::vector<double>{10} : o.frequency;
  const std::string& s = o.shape;
  for (double f : freq)
    if (!(f >= 0) || f > o.fs / 2) throw ToolError("frequencies must lie in 0..fs/2", ErrInvalidOption);
  if (s == "sine" || s == "square" || s == "triangle" || s == "sawtooth") {
    std::vector<double> part(static_cast<size_t>(n));
    for (size_t i = 0; i < freq.size(); ++i) {
      // The generators take the phase through a pointer, so each tone gets its own copy and starts
      // from the same phase. Frequencies are passed in cycles per sample.
      double phase = o.phase, f = freq[i] / o.fs, a = Amplitude(o, i);
      ErrorCode e;
      if (s == "sine") e = SineWave(n, a, f, &phase, part.data());
      else if (s == "square") e = SquareWave(n, a, f, &phase, o.duty, part.data());
      else if (s == "triangle") e = TriangleWave(n, a, f, &phase, part.data());
      else e = SawtoothWave(n, a, f, &phase, part.data());
      Check(e, s + " wave");
      for (int32_t k = 0; k < n; ++k) y[k] += part[k];
    }
  } else if (s == "chirp") {
    double f2 = std::isnan(o.frequencyEnd) ? o.fs / 4 : o.frequencyEnd;
    Check(ChirpPattern(n, Amplitude(o, 0), freq[0] / o.fs, f2 / o.fs, y.data()), "chirp");
  } else if (s == "pulse-train") {
    PulseTrain(o, freq[0], y);
  } else if (s == "impulse") {
    Check(ImpulsePattern(n, Amplitude(o, 0), 0, y.data()), "impulse");
  } else if (s == "noise") {
    // For this shape the noise level falls back to the amplitude when no positive level is given.
    AddNoise(o, o.noise > 0 ? o.noise : Amplitude(o, 0), y);
  } else {
    throw ToolError("unknown shape '" + s + "' (sine, square, triangle, sawtooth, chirp, pulse-train, noise, impulse)");
  }
  // The noise shape is excluded because its noise is already in y and would be added twice.
  if (s != "noise" && o.noise > 0) AddNoise(o, o.noise, y);
  for (double& v : y) v += o.offset;

  std::vector<double> t(static_cast<size_t>(n));
  // Divides the index instead of adding up a step, so rounding errors do not accumulate over long
  // signals.
  for (int32_t i = 0; i < n; ++i) t[i] = i / o.fs;
  Result r;
  r.command = "generate";
  r.Set("shape", s);
  r.Set("samples", int64_t(n));
  r.Set("fs", o.fs);
  if (!o.outputFile.empty()) {
    WriteColumns(o.outputFile, {"time", "value"}, {t, y}, o.fs);
    r.Set("output", o.outputFile);
  } else {
    r.AddTable("signal").Add("time", t).Add("value", y);
  }
  Figure fig;
  fig.title = "Generated " + s;
  Panel p;
  p.xLabel = "time";
  p.yLabel = "value";
  p.series.push_back({"", t, y, SeriesStyle::Line, 0, false});
  fig.panels.push_back(p);
  return Finish(r, out, &fig);
}

}  // namespace anakit::tool
