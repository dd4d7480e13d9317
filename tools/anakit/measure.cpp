// anakit measure: levels, timing and aberration measurements of pulse waveforms
// through one measurement context of the waveform measurement engine.
#include <algorithm>
#include <cmath>

#include "anakit/measure.hpp"
#include "commands.hpp"

namespace anakit::tool {

namespace {

// Runs a list of named measurements on one waveform and reports them as a table and an annotated
// plot. RunMeasure resolves the names first, then measures them one after another through a shared
// context, collecting values, positions and a status for each. The mark of a kind decides how its
// result is drawn: a level as a horizontal guide, crossings as two markers, a span as an interval,
// and none in the table only. Intervals get their height after the loop, once the state levels are
// known.
enum class Mark { Level, Crossings, Span, None };

// Ties the command-line name to the library's measurement id and to the way the result is drawn.
struct Kind {
  const char* name;
  int32_t id;
  Mark mark;
};

// The order here is also the order of rows for "all" and of names in the error message. A mark
// other than None or Level needs a measurement that fills x0 and x2 of the annotation.
constexpr Kind kKinds[] = {
    {"min", AnakitMeasureMinimum, Mark::None},
    {"max", AnakitMeasureMaximum, Mark::None},
    {"peak-to-peak", AnakitMeasurePeakToPeak, Mark::None},
    {"low", AnakitMeasureLowStateLevel, Mark::Level},
    {"high", AnakitMeasureHighStateLevel, Mark::Level},
    {"amplitude", AnakitMeasureAmplitude, Mark::None},
    {"top", AnakitMeasureTop, Mark::None},
    {"base", AnakitMeasureBase, Mark::None},
    {"top-minus-base", AnakitMeasureTopMinusBase, Mark::None},
    {"low-ref", AnakitMeasureLowReference, Mark::Level},
    {"mid-ref", AnakitMeasureMidReference, Mark::Level},
    {"high-ref", AnakitMeasureHighReference, Mark::Level},
    {"hysteresis", AnakitMeasureHysteresis, Mark::None},
    {"rms", AnakitMeasureRms, Mark::None},
    {"mean", AnakitMeasureMean, Mark::None},
    {"period", AnakitMeasurePeriod, Mark::Span},
    {"frequency", AnakitMeasureFrequency, Mark::None},
    {"cycle-rms", AnakitMeasureCycleRms, Mark::None},
    {"cycle-mean", AnakitMeasureCycleMean, Mark::None},
    {"fall-time", AnakitMeasureFallTime, Mark::Crossings},
    {"rise-time", AnakitMeasureRiseTime, Mark::Crossings},
    {"rss", AnakitMeasureRootSumOfSquares, Mark::None},
    {"positive-width", AnakitMeasurePositiveWidth, Mark::Span},
    {"negative-width", AnakitMeasureNegativeWidth, Mark::Span},
    {"positive-duty", AnakitMeasurePositiveDutyCycle, Mark::None},
    {"negative-duty", AnakitMeasureNegativeDutyCycle, Mark::None},
    {"rising-preshoot", AnakitMeasureRisingPreshoot, Mark::None},
    {"falling-preshoot", AnakitMeasureFallingPreshoot, Mark::None},
    {"rising-overshoot", AnakitMeasureRisingOvershoot, Mark::None},
    {"falling-overshoot", AnakitMeasureFallingOvershoot, Mark::None},
    {"positive-center", AnakitMeasurePositiveCenter, Mark::None},
    {"negative-center", AnakitMeasureNegativeCenter, Mark::None},
    {"rising-slew", AnakitMeasureRisingSlewRate, Mark::None},
    {"falling-slew", AnakitMeasureFallingSlewRate, Mark::None},
};

// Each name must also be in kKinds, or the default run would throw in FindKind. Having low and
// high here lets the plot place its intervals by the measured levels.
constexpr const char* kPulseSet[] = {"low",         "high",           "amplitude",      "mid-ref",
                                     "rise-time",   "fall-time",      "positive-width", "negative-width",
                                     "period",      "frequency",      "positive-duty",  "rising-overshoot",
                                     "falling-overshoot", "rising-preshoot", "mean",    "rms"};

// Histogram bins of the state levels when none are asked for.
constexpr int32_t kDefaultHistogramBins = 256;

// Returns a reference into the static table, so RunMeasure can keep pointers to the entries.
const Kind& FindKind(const std::string& name) {
  for (auto& k : kKinds)
    if (name == k.name) return k;
  std::string all;
  for (auto& k : kKinds) all += (all.empty() ? "" : ", ") + std::string(k.name);
  throw ToolError("unknown measurement '" + name + "' (measurements: " + all + ")");
}

// Closes the context on every path.
struct Context {
  int32_t handle = 0;
  // If opening fails with an exception, the destructor does not run, so no handle is closed that
  // was never opened.
  Context() { Check(MeasurementContextOpen(&handle), "opening a measurement context"); }
  // Each handle belongs to one object; a copy of it would close the same handle a second time.
  ~Context() { MeasurementContextClose(handle); }
};

}  // namespace

int RunMeasure(const MeasureOptions& o, const OutputOptions& out) {
  Signal x = ReadSignal(o.in);
  std::vector<std::string> names = o.kinds;
  if (names.empty()) names.assign(std::begin(kPulseSet), std::end(kPulseSet));
  // "all" is special only when it stands alone. Together with other names it reaches FindKind,
  // which rejects it.
  if (names.size() == 1 && names[0] == "all") {
    names.clear();
    for (auto& k : kKinds) names.push_back(k.name);
  }
  std::vector<const Kind*> kinds;
  // All names are resolved before the context is opened, so a misspelt one stops the command
  // before any measuring.
  for (auto& n : names) kinds.push_back(&FindKind(n));
  if (o.levels.size() != 3) throw ToolError("--levels needs three values: high,mid,low");

  // The last field is 1 for levels in percent and 0 for absolute values; the levels keep the order
  // high, mid, low.
  ReferenceLevels levels{o.levels[0], o.levels[1], o.levels[2], int16_t(o.absolute ? 0 : 1)};
  LevelMethod method{};
  if (o.method == "histogram") method.method = 0;
  else if (o.method == "extremes") method.method = 1;
  else if (o.method == "top-base") method.method = 2;
  else throw ToolError("unknown level method '" + o.method + "' (histogram, extremes, top-base)");
  method.histogramBins = o.bins > 0 ? o.bins : kDefaultHistogramBins;

  Context context;
  double dt = 1 / x.fs;
  std::vector<std::string> kindNames, statuses;
  std::vector<double> values, x0, x1, x2, y0, y1, y2;
  int32_t firstError = 0;
  int failures = 0;
  Figure fig;
  Panel p;
  std::vector<double> t(x.samples.size());
  for (size_t i = 0; i < t.size(); ++i) t[i] = x.t0 + double(i) * dt;
  p.series.push_back({x.name, t, x.samples, SeriesStyle::Line, 0, false});
  int color = 1;
  std::vector<Interval> spans;
  for (const Kind* k : kinds) {
    double v = NAN;
    Annotation a{NAN, NAN, NAN, NAN, NAN, NAN};
    ErrorCode e = MeasureWaveform(context.handle, k->id, &levels, &method, o.pulse, x.t0, dt, x.samples.data(),
                                  int32_t(x.samples.size()), &v, &a);
    // Only negative codes count as failures. A positive code keeps its value and is named in the
    // status column. A failed entry is reset to NaN, in case the call had already written part of
    // its results.
    if (e < 0) {
      ++failures;
      if (!firstError) firstError = e;
      v = NAN;
      a = {NAN, NAN, NAN, NAN, NAN, NAN};
    }
    // Every column gets one entry per measurement, failed or not, so the table columns stay
    // equally long and values lines up with kinds.
    kindNames.push_back(k->name);
    statuses.push_back(e == 0 ? "ok" : ErrorName(e));
    values.push_back(v);
    x0.push_back(a.x0), x1.push_back(a.x1), x2.push_back(a.x2);
    y0.push_back(a.y0), y1.push_back(a.y1), y2.push_back(a.y2);
    if (e < 0) continue;
    switch (k->mark) {
      case Mark::Level: p.guides.push_back({false, v, k->name, k->id == AnakitMeasureMidReference ? 2 : 7}); break;
      case Mark::Crossings:
        p.markers.push_back({a.x0, a.y0, k->name, color});
        // The second marker has no label, so the name appears once; both share a color, which then
        // moves on for the next measurement.
        p.markers.push_back({a.x2, a.y2, "", color});
        ++color;
        break;
      // The height 0 is a placeholder, because the low and high levels may come later in the list.
      case Mark::Span: spans.push_back({a.x0, a.x2, 0, k->name, color++}); break;
      case Mark::None: break;
    }
  }
  // Some failures still give a useful table, so the command fails only when nothing could be
  // measured. It then passes on the first error code.
  if (failures == int(kinds.size()))
    throw ToolError(kinds.size() == 1 ? std::string("measuring ") + kinds[0]->name : "every measurement failed",
                    firstError);

  Result r;
  r.command = "measure";
  r.Set("samples", int64_t(x.samples.size()));
  r.Set("fs", x.fs);
  r.Set("pulse", int64_t(o.pulse));
  r.AddTable("measurements")
      .AddText("measurement", kindNames)
      .Add("value", values)
      .AddText("status", statuses)
      .Add("x0", x0)
      .Add("x1", x1)
      .Add("x2", x2)
      .Add("y0", y0)
      .Add("y1", y1)
      .Add("y2", y2);
  // Widths and periods stacked above the middle level; the view spans the measured
  // pulse with some context.
  double low = NAN, high = NAN, lo = INFINITY, hi = -INFINITY;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i]->id == AnakitMeasureLowStateLevel) low = values[i];
    if (kinds[i]->id == AnakitMeasureHighStateLevel) high = values[i];
  }
  auto [mn, mx] = std::minmax_element(x.samples.begin(), x.samples.end());
  // Covers both a level that was not requested and one that failed, since a failed value is NaN;
  // the sample extremes take its place.
  if (std::isnan(low)) low = *mn;
  if (std::isnan(high)) high = *mx;
  for (size_t k = 0; k < spans.size(); ++k) {
    // Four heights are used in turn. With low 0 and high 5 they are 3.0, 3.6, 4.2 and 4.8, and the
    // fifth span starts again at 3.0.
    spans[k].y = low + (high - low) * (0.6 + 0.12 * double(k % 4));
    p.intervals.push_back(spans[k]);
  }
  for (auto& iv : p.intervals) lo = std::min({lo, iv.x0, iv.x1}), hi = std::max({hi, iv.x0, iv.x1});
  for (auto& m : p.markers) lo = std::min(lo, m.x), hi = std::max(hi, m.x);
  // Without intervals or markers lo stays at infinity and hi at minus infinity, so the view limits
  // are left untouched.
  if (hi > lo) {
    double margin = 0.4 * (hi - lo);
    // Spans from 2 to 4 give a margin of 0.8 and a view from 1.2 to 4.8, cut off at the ends of
    // the data.
    p.xMin = std::max(t.front(), lo - margin);
    p.xMax = std::min(t.back(), hi + margin);
  }
  fig.title = "Measurements of " + x.name + " (pulse " + std::to_string(o.pulse) + ")";
  p.xLabel = "time";
  p.yLabel = "value";
  fig.panels.push_back(p);
  return Finish(r, out, &fig);
}

}  // namespace anakit::tool
