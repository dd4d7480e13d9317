// anakit filter design / filter apply: IIR cascades by the bilinear transform and
// linear-phase FIR designs, their frequency response, and running them over signals.
#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "anakit/filter.hpp"
#include "anakit/synthesis.hpp"
#include "commands.hpp"

namespace anakit::tool {

namespace {

// Samples per call of a running filter, so that progress can be shown; the filter
// state carries over between blocks.
constexpr int32_t kFilterBlock = 1 << 16;

// The common form of a designed or loaded filter, which the response, the tables, saving and
// RunFilterApply all read. An IIR filter is a cascade whose sections lie end to end in a and b;
// the leading denominator coefficient is 1 and not stored, so a has sectionOrder values per
// section and b has one more. A fourth-order bandpass has two sections of order 4, with 8 values
// in a and 10 in b. For FIR filters sectionOrder stays 0, which makes sections() return 0 instead
// of dividing by it.
struct Design {
  std::string family, type;
  double fs = 1;
  int32_t order = 0;
  bool fir = false;
  int32_t sectionOrder = 0;  // 2 or 4
  std::vector<double> a, b;  // sections: a1..ae and b0..be each
  std::vector<double> taps;
  double deviation = NAN;  // equiripple designs
  int32_t sections() const { return sectionOrder ? int32_t(a.size()) / sectionOrder : 0; }
};

// Maps the option text to the library's constant. Design keeps the text, so RunFilterApply calls
// this again, also for a type read from a saved design.
int32_t TypeCode(const std::string& type) {
  if (type == "lowpass") return kLowpass;
  if (type == "highpass") return kHighpass;
  if (type == "bandpass") return kBandpass;
  if (type == "bandstop") return kBandstop;
  throw ToolError("unknown filter type '" + type + "' (lowpass, highpass, bandpass, bandstop)");
}

// Band types need exactly two edges and the others exactly one. For lowpass and highpass f2 is set
// to 0, so the design calls still receive a defined value.
void Cutoffs(const FilterDesignOptions& o, int32_t type, double* f1, double* f2) {
  bool band = type == kBandpass || type == kBandstop;
  if (o.cutoff.size() != (band ? 2u : 1u))
    throw ToolError(std::string("--cutoff needs ") + (band ? "two band edges f1,f2" : "one edge") + " for a " + o.type);
  *f1 = o.cutoff[0];
  *f2 = band ? o.cutoff[1] : 0;
}

// Allocates the coefficient arrays and lets the library fill them through the pointers in f.
// MakeDesign adds the family, type and rate afterwards.
Design DesignIir(const FilterDesignOptions& o, int32_t type) {
  Design d;
  d.fir = false;
  d.order = o.order;
  // Both limits must be tested before the sizes are computed, since a negative order would turn
  // into a huge size_t.
  if (o.order < 1) throw ToolError("the order must be at least 1", ErrOrderNotPositive);
  if (o.order > 64) throw ToolError("orders above 64 are not useful in double precision");
  // Going from a lowpass prototype to a band filter doubles the order, so second-order sections
  // become fourth-order ones.
  d.sectionOrder = (type == kLowpass || type == kHighpass) ? 2 : 4;
  // Rounded up so that an odd order gets a section for its single real pole: order 5 gives 3
  // sections, so a lowpass has 6 values in a and 9 in b.
  int32_t s = (o.order + 1) / 2;
  d.a.assign(size_t(s) * d.sectionOrder, 0.0);
  d.b.assign(size_t(s) * (d.sectionOrder + 1), 0.0);
  IirFilter f;
  f.type = type;
  f.order = o.order;
  // The pointers refer to the vectors in d, which must not be resized from here until the design
  // call has returned.
  f.a = d.a.data();
  f.aCount = int32_t(d.a.size());
  f.b = d.b.data();
  f.bCount = int32_t(d.b.size());
  double f1, f2;
  Cutoffs(o, type, &f1, &f2);
  ErrorCode e;
  if (o.family == "butterworth") e = IirDesignButterworth(o.fs, f1, f2, f);
  else if (o.family == "uniform-pole") e = IirDesignUniformPole(o.fs, f1, f2, f);
  else if (o.family == "chebyshev") e = IirDesignChebyshev(o.fs, f1, f2, o.ripple, f);
  else if (o.family == "inverse-chebyshev") e = IirDesignInverseChebyshev(o.fs, f1, f2, o.attenuation, f);
  else if (o.family == "elliptic") e = IirDesignElliptic(o.fs, f1, f2, o.ripple, o.attenuation, f);
  else
    throw ToolError("unknown filter family '" + o.family +
                    "' (butterworth, chebyshev, inverse-chebyshev, elliptic, uniform-pole, fir-window, "
                    "fir-equiripple)");
  Check(e, o.family + " design");
  return d;
}

// Either shapes an ideal response with a window or runs the equiripple design over explicit bands.
// The filter type and cutoffs steer the window method; the equiripple result depends on the bands,
// desired values and weights instead.
Design DesignFir(const FilterDesignOptions& o, int32_t type) {
  Design d;
  d.fir = true;
  int32_t n = o.taps;
  if (n < 1) throw ToolError("FIR designs need --taps", ErrOrderNotPositive);
  d.taps.assign(size_t(n), 0.0);
  if (o.family == "fir-window") {
    double f1, f2;
    Cutoffs(o, type, &f1, &f2);
    Check(IdealFirDesign(type, o.fs, f1, f2, n, d.taps.data()), "FIR design");
    std::vector<double> w(size_t(n), 1.0);
    double parameter = o.windowParameter;
    int wt = WindowType(o.window);
    // NaN stands for a parameter that was not given.
    if (std::isnan(parameter)) parameter = DefaultWindowParameter(wt);
    Check(SymmetricWindow(wt, w.data(), n, parameter), "window " + o.window);
    // Multiplying by a symmetric window keeps the symmetry of the ideal taps, and with it the
    // linear phase.
    for (int32_t i = 0; i < n; ++i) d.taps[i] *= w[i];
  } else {
    // Edges come in pairs, so 0,100,150,500 makes two bands and needs two desired values. Weights
    // may be left out, in which case a null pointer is passed.
    int32_t bands = int32_t(o.bands.size() / 2);
    if (o.bands.size() < 2 || o.bands.size() % 2 != 0)
      throw ToolError("--bands needs pairs of band edges (e0,e1,e2,e3,...)");
    if (int32_t(o.desired.size()) != bands) throw ToolError("--desired needs one value per band");
    if (!o.weights.empty() && int32_t(o.weights.size()) != bands) throw ToolError("--weights needs one value per band");
    EquirippleOptions eo;
    Check(EquirippleDesign(n, bands, o.bands.data(), o.desired.data(), o.weights.empty() ? nullptr : o.weights.data(),
                           o.fs, kEquirippleBandpass, eo, d.taps.data(), &d.deviation),
          "equiripple design");
  }
  return d;
}

// Reads the JSON that Save writes. The presence of "taps" decides between FIR and IIR, and missing
// keys or wrong value types surface as json exceptions, which are turned into ToolError below.
Design Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ToolError("cannot open design '" + path + "'");
  Design d;
  try {
    auto j = nlohmann::json::parse(in);
    d.family = j.at("family");
    d.type = j.at("type");
    d.fs = j.at("fs");
    d.fir = j.contains("taps");
    if (d.fir) {
      d.taps = j.at("taps").get<std::vector<double>>();
    } else {
      d.order = j.at("order");
      d.sectionOrder = j.at("section_order");
      d.a = j.at("a").get<std::vector<double>>();
      d.b = j.at("b").get<std::vector<double>>();
      // Response and DirectForm index a and b by section without further checks, so the sizes must
      // agree here. With section order 2 and 4 values in a, b needs 4 / 2 * 3 = 6. The order test
      // comes first so that a 0 never reaches the modulo.
      if ((d.sectionOrder != 2 && d.sectionOrder != 4) || d.a.size() % d.sectionOrder != 0 ||
          d.b.size() != d.a.size() / d.sectionOrder * (d.sectionOrder + 1))
        throw ToolError("design '" + path + "': the sections do not fit their order", ErrBadFilterLayout);
    }
  } catch (const nlohmann::json::exception& e) {
    throw ToolError("design '" + path + "' is not a saved design: " + e.what());
  }
  return d;
}

// Load tells the two kinds apart by the "taps" key, so it must be written for FIR designs alone.
// The equiripple deviation is not stored, and a reloaded design reports none.
void Save(const Design& d, const std::string& path) {
  // The ordered variant keeps the keys in the order they are set here instead of sorting them.
  nlohmann::ordered_json j;
  j["family"] = d.family;
  j["type"] = d.type;
  j["fs"] = d.fs;
  if (d.fir) {
    j["taps"] = d.taps;
  } else {
    j["order"] = d.order;
    j["section_order"] = d.sectionOrder;
    j["a"] = d.a;
    j["b"] = d.b;
  }
  std::ofstream out(path);
  out << j.dump(1) << '\n';
  if (!out) throw ToolError("cannot write design '" + path + "'");
}

// A design file takes precedence over all the design options and brings its own family, type and
// rate.
Design MakeDesign(const FilterDesignOptions& o) {
  if (!o.designFile.empty()) return Load(o.designFile);
  int32_t type = TypeCode(o.type);
  // rfind with position 0 can match at the start alone, which makes this a prefix test.
  Design d = o.family.rfind("fir-", 0) == 0 ? DesignFir(o, type) : DesignIir(o, type);
  d.family = o.family;
  d.type = o.type;
  d.fs = o.fs;
  return d;
}

// Evaluates the transfer function on the unit circle at frequency f. Taps 0.25, 0.5, 0.25 give 1
// at f = 0, where zinv is 1, and 0.25 - 0.5 + 0.25 = 0 at half the sampling rate, where zinv is
// -1.
std::complex<double> Response(const Design& d, double f) {
  using C = std::complex<double>;
  C zinv = std::polar(1.0, -2 * M_PI * f / d.fs);
  // sum c[k] z^-k
  auto poly = [&](const double* c, int count) {
    C s = 0, p = 1;
    for (int k = 0; k < count; ++k) {
      s += c[k] * p;
      p *= zinv;
    }
    return s;
  };
  if (d.fir) return poly(d.taps.data(), int(d.taps.size()));
  C h = 1;
  int e = d.sectionOrder;
  for (int32_t j = 0; j < d.sections(); ++j) {
    C num = poly(&d.b[size_t(j) * (e + 1)], e + 1);
    // The stored a starts at a1, so its polynomial is shifted by one delay and the implied 1 is
    // added.
    C den = 1.0 + zinv * poly(&d.a[size_t(j) * e], e);
    h *= num / den;
  }
  return h;
}

// The direct-form polynomials of the cascade: products of the section polynomials.
void DirectForm(const Design& d, std::vector<double>& a, std::vector<double>& b) {
  // Multiplying polynomials is a convolution of their coefficients: {1, 2} times {1, 3} gives {1,
  // 5, 6}.
  auto multiply = [](const std::vector<double>& p, const double* q, int nq) {
    std::vector<double> r(p.size() + nq - 1, 0.0);
    for (size_t i = 0; i < p.size(); ++i)
      for (int k = 0; k < nq; ++k) r[i + k] += p[i] * q[k];
    return r;
  };
  a = {1.0};
  b = {1.0};
  int e = d.sectionOrder;
  for (int32_t j = 0; j < d.sections(); ++j) {
    // Filled with ones so that element 0 is the implied leading 1; the copy overwrites the rest.
    // After two second-order sections, a and b hold 5 coefficients each.
    std::vector<double> aj(size_t(e) + 1, 1.0);
    std::copy_n(&d.a[size_t(j) * e], e, aj.begin() + 1);
    a = multiply(a, aj.data(), e + 1);
    b = multiply(b, &d.b[size_t(j) * (e + 1)], e + 1);
  }
}

// Puts the design into the result: one row per tap for FIR, one row per section for IIR with
// columns b0 to be and a1 to ae. Taps are indexed from 0, sections from 1.
void AddDesignTables(const Design& d, Result& r) {
  r.Set("family", d.family);
  r.Set("type", d.type);
  r.Set("fs", d.fs);
  if (d.fir) {
    r.Set("taps", int64_t(d.taps.size()));
    // The deviation is set by the equiripple design alone, so NaN means there is nothing to
    // report.
    if (!std::isnan(d.deviation)) r.Set("deviation", d.deviation);
    std::vector<double> index(d.taps.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = double(i);
    r.AddTable("taps").Add("index", index).Add("h", d.taps);
    return;
  }
  r.Set("order", int64_t(d.order));
  r.Set("sections", int64_t(d.sections()));
  int e = d.sectionOrder;
  Table& t = r.AddTable("sections");
  std::vector<double> index(d.sections());
  for (int32_t j = 0; j < d.sections(); ++j) index[j] = j + 1;
  t.Add("section", index);
  for (int k = 0; k <= e; ++k) {
    std::vector<double> c;
    for (int32_t j = 0; j < d.sections(); ++j) c.push_back(d.b[size_t(j) * (e + 1) + k]);
    t.Add(Indexed("b", k), c);
  }
  for (int k = 1; k <= e; ++k) {
    std::vector<double> c;
    // Coefficient ak sits at offset k - 1 because a0 is not stored.
    for (int32_t j = 0; j < d.sections(); ++j) c.push_back(d.a[size_t(j) * e + k - 1]);
    t.Add(Indexed("a", k), c);
  }
}

}  // namespace

int RunFilterDesign(const FilterDesignOptions& o, const OutputOptions& out) {
  if (!(o.fs > 0) || !std::isfinite(o.fs)) throw ToolError("--fs must be positive", ErrBadCutoff);
  // The frequency step divides by points - 1, so a single point would divide by zero.
  if (o.points < 2) throw ToolError("--points must be at least 2");
  Design d = MakeDesign(o);
  Result r;
  r.command = "filter-design";
  AddDesignTables(d, r);
  std::vector<double> freq, mag, phase;
  for (int i = 0; i < o.points; ++i) {
    // The grid includes both 0 and half the sampling rate: fs = 1000 with 5 points gives 0, 125,
    // 250, 375 and 500. It uses the design's rate, which for a loaded design may differ from --fs.
    double f = 0.5 * d.fs * i / (o.points - 1);
    auto h = Response(d, f);
    freq.push_back(f);
    mag.push_back(20 * std::log10(std::abs(h)));
    phase.push_back(std::arg(h) * 180 / M_PI);
  }
  r.AddTable("response").Add("frequency", freq).Add("magnitude_db", mag).Add("phase_deg", phase);
  if (!o.saveFile.empty()) Save(d, o.saveFile);

  Figure fig;
  fig.title = (d.fir ? d.family + " " + d.type + ", " + std::to_string(d.taps.size()) + " taps"
                     : d.family + " " + d.type + ", order " + std::to_string(d.order));
  Panel m;
  m.title = "magnitude response";
  m.xLabel = "frequency";
  m.yLabel = "magnitude (dB)";
  // The stopband floor of a good design lies far below anything worth reading.
  double floor = *std::max_element(mag.begin(), mag.end()) - 140;
  // A clipped copy is plotted while the table keeps the full values. Clipping also gives an exact
  // zero of the response, whose level is minus infinity, a finite height to draw.
  std::vector<double> clipped(mag);
  for (double& v : clipped) v = std::max(v, floor);
  m.series.push_back({"|H|", freq, clipped, SeriesStyle::Line, 0, false});
  // Half power is 10 * log10(0.5) = -3.0103 dB.
  m.guides.push_back({false, -3.0103, "-3 dB", 7});
  for (double f : o.cutoff) m.guides.push_back({true, f, "", 1});
  Panel p;
  p.title = "phase response";
  p.xLabel = "frequency";
  p.yLabel = "phase (degrees)";
  p.yMin = -180, p.yMax = 180;
  std::vector<double> pf, pv;
  BreakPhaseWraps(freq, phase, pf, pv);
  p.series.push_back({"arg H", pf, pv, SeriesStyle::Line, 2, false});
  fig.panels = {m, p};
  fig.panelHeight = 330;
  return Finish(r, out, &fig);
}

// Takes the options by value because the design's sampling rate is replaced by that of the signal.
// A median width selects the running median and skips the design entirely; otherwise the filter
// runs in zero-phase, FIR or IIR form.
int RunFilterApply(FilterApplyOptions o, const OutputOptions& out) {
  Signal x = ReadSignal(o.in);
  int32_t n = int32_t(x.samples.size());
  std::vector<double> y(size_t(n), 0.0);
  Result r;
  r.command = "filter-apply";
  std::string label;
  if (o.median > 0) {
    Check(MedianFilter(x.samples.data(), n, o.median, y.data()), "median filter");
    // The half width counts the neighbours on one side, so 3 means a window of 7 samples.
    label = "median of " + std::to_string(2 * o.median + 1);
    r.Set("filter", label);
  } else {
    // Cutoffs are thus read in the units of the signal's own rate, and must be set before
    // MakeDesign. A loaded design ignores this and keeps its rate, which is why the two are
    // compared next.
    o.design.fs = x.fs;
    Design d = MakeDesign(o.design);
    // The tolerance is relative, so rounding in a rate derived from a time column does not trigger
    // the warning. A real mismatch is reported and the filter still runs.
    if (!o.design.designFile.empty() && std::fabs(d.fs - x.fs) > 1e-9 * x.fs)
      std::cerr << "anakit: warning: the design is for fs = " << d.fs << ", the signal has fs = " << x.fs << '\n';
    label = d.fir ? d.family + " " + d.type + " (" + std::to_string(d.taps.size()) + " taps)"
                  : d.family + " " + d.type + " (order " + std::to_string(d.order) + ")";
    r.Set("filter", label);
    // The total is counted in samples times coefficients, the same unit that the FIR and IIR loops
    // report.
    Progress progress("filter", int64_t(n) * int64_t(std::max<size_t>(d.taps.size(), d.a.size())), int64_t(1) << 26);
    if (o.zeroPhase) {
      std::vector<double> a, b;
      if (d.fir) {
        b = d.taps;
      } else {
        // The zero-phase call takes one numerator and one denominator, so the cascade has to be
        // multiplied out. It gets the whole signal at once instead of in blocks.
        DirectForm(d, a, b);
      }
      int32_t na = int32_t(a.size()), nb = int32_t(b.size());
      // At least one element is allocated, so that a single coefficient, or the empty a of an FIR
      // filter, still gives valid pointers.
      std::vector<double> ahf(std::max(na - 1, 1), 0.0), ahb(ahf), bhf(std::max(nb - 1, 1), 0.0), bhb(bhf);
      Check(ZeroPhaseFilter(x.samples.data(), n, na ? a.data() : nullptr, ahf.data(), ahb.data(), na, b.data(),
                            bhf.data(), bhb.data(), nb, y.data()),
            "zero-phase filter");
    } else if (d.fir) {
      int32_t nb = int32_t(d.taps.size());
      // Kept outside the loop so that each block continues from the last samples of the previous
      // one; a fresh history per block would put a start-up transient at every block boundary.
      std::vector<double> history(size_t(std::max(nb - 1, 1)), 0.0);
      for (int32_t at = 0; at < n; at += kFilterBlock) {
        // The last block takes what is left: 150000 samples run as 65536, 65536 and 18928.
        int32_t m = std::min(kFilterBlock, n - at);
        Check(DirectFormFilter(x.samples.data() + at, m, nullptr, nullptr, 0, d.taps.data(), history.data(), nb,
                               y.data() + at),
              "FIR filter");
        progress.Update(int64_t(at + m) * nb);
      }
    } else {
      // One state value per denominator coefficient, that is sectionOrder for each section, zero
      // at the start and carried from block to block through f.
      std::vector<double> state(d.a.size(), 0.0);
      IirFilter f;
      f.type = TypeCode(d.type);
      f.order = d.order;
      f.a = d.a.data();
      f.aCount = int32_t(d.a.size());
      f.b = d.b.data();
      f.bCount = int32_t(d.b.size());
      f.state = state.data();
      f.stateCount = int32_t(state.size());
      for (int32_t at = 0; at < n; at += kFilterBlock) {
        int32_t m = std::min(kFilterBlock, n - at);
        Check(CascadeFilter(x.samples.data() + at, m, f, y.data() + at), "IIR filter");
        progress.Update(int64_t(at + m) * int64_t(d.a.size()));
      }
    }
  }
  auto rms = [](const std::vector<double>& v) {
    double s = 0;
    for (double e : v) s += e * e;
    return std::sqrt(s / double(v.size()));
  };
  r.Set("samples", int64_t(n));
  r.Set("fs", x.fs);
  r.Set("rms_in", rms(x.samples));
  r.Set("rms_out", rms(y));
  // The static_cast is needed: written as size_t(n), this line would declare a function named t
  // instead of a vector.
  std::vector<double> t(static_cast<size_t>(n));
  // Times are rebuilt on an even grid from the start time and rate, so they can differ slightly
  // from an uneven time column in the input. With t0 = 2 and fs = 100, sample 50 is at 2.5.
  for (int32_t i = 0; i < n; ++i) t[i] = x.t0 + i / x.fs;
  // With an output file the samples go there and the result just names it; otherwise they are
  // returned as a table. For an audio path WriteColumns drops the time column and uses the rate
  // instead.
  if (!o.outputFile.empty()) {
    WriteColumns(o.outputFile, {"time", "filtered"}, {t, y}, x.fs);
    r.Set("output", o.outputFile);
  } else {
    r.AddTable("signal").Add("time", t).Add("input", x.samples).Add("output", y);
  }
  Figure fig;
  fig.title = "Filtered " + x.name + ": " + label;
  Panel p;
  p.xLabel = "time";
  p.yLabel = "value";
  p.series.push_back({"input", t, x.samples, SeriesStyle::Line, 7, false});
  p.series.push_back({"output", t, y, SeriesStyle::Line, 0, false});
  fig.panels.push_back(p);
  return Finish(r, out, &fig);
}

}  // namespace anakit::tool
