// anakit: the library's operations on data files from the command line.
//
// The argument parser lives in this file alone (CLI11 is heavy to compile); the
// subcommands receive plain option records.
#include <CLI/CLI.hpp>
#include <iostream>
#include <deque>

#include "commands.hpp"

using namespace anakit::tool;

namespace {

// Exit codes: 0 success, 1 a failed computation or unreadable data, 2 bad usage.
constexpr int kExitFailure = 1;
// Returned for command lines the parser rejects; errors raised later, while a subcommand runs,
// return kExitFailure instead.
constexpr int kExitUsage = 2;

// Registers the options that the data-reading subcommands share, bound directly to the caller's
// record. The record must outlive parsing, because the parser keeps references to its fields.
void AddInput(CLI::App* c, InputOptions& in, bool required = true) {
  auto* f = c->add_option("file", in.file, "data file: text columns (CSV, whitespace) or audio (WAV, FLAC, ...)");
  if (required) f->required();
  c->add_option("-c,--column", in.column, "column: 1-based index or header name (default: first non-time column)");
  // The check runs only on a value the user gives, so the record's default may be a marker outside
  // the accepted range.
  c->add_option("--fs", in.fs, "sampling rate (default: the audio rate, a time column, or 1)")
      ->check(CLI::PositiveNumber);
}

// List options are taken as text and parsed after the command line, so that "1,2,3"
// and "[1 2 3]" both work without swallowing positional arguments.
struct ListBinding {
  // Filled by the parser; it stays empty when the option is not used.
  std::string text;
  // Points into an option record in main and is written only after parsing has succeeded.
  std::vector<double>* target;
  std::string name;
};
// A deque, because the parser holds a reference to each text field and push_back on a deque leaves
// references to existing elements valid. A vector would move its elements as it grows and leave
// those references dangling.
std::deque<ListBinding> gLists;

// Registers a list option in two steps: the parser stores raw text in a new binding, and main
// later turns that text into numbers in target. The name is kept for the second step, where the
// parser's own error reporting is no longer available.
void AddList(CLI::App* c, const std::string& name, std::vector<double>& target, const std::string& help) {
  // The binding must be in the deque before add_option takes a reference to its text.
  gLists.push_back({"", &target, name});
  c->add_option(name, gLists.back().text, help);
}

// Shared by "filter design" and "filter apply", so that a filter can be described the same way in
// both.
void AddDesignOptions(CLI::App* c, FilterDesignOptions& d, bool withFs) {
  c->add_option("--family", d.family,
                "butterworth, chebyshev, inverse-chebyshev, elliptic, uniform-pole, fir-window, fir-equiripple")
      ->capture_default_str();
  c->add_option("--type", d.type, "lowpass, highpass, bandpass, bandstop")->capture_default_str();
  c->add_option("--order", d.order, "IIR order")->capture_default_str();
  // "filter apply" passes false because AddInput has already registered --fs there, and the parser
  // throws when an option name is added twice to one command.
  if (withFs) c->add_option("--fs", d.fs, "sampling rate")->capture_default_str();
  // The list options carry no default text in the help, since they are bound to the text and not
  // to the target vector.
  AddList(c, "--cutoff", d.cutoff, "band edge(s) f1[,f2] in the unit of fs");
  c->add_option("--ripple", d.ripple, "passband ripple in dB")->capture_default_str();
  c->add_option("--attenuation", d.attenuation, "stopband attenuation in dB")->capture_default_str();
  c->add_option("--taps", d.taps, "FIR length");
  c->add_option("--window", d.window, "window of fir-window designs")->capture_default_str();
  c->add_option("--window-parameter", d.windowParameter, "Kaiser beta, Chebyshev ratio, Gaussian sigma");
  AddList(c, "--bands", d.bands, "equiripple band edges e0,e1,e2,e3,... in the unit of fs");
  AddList(c, "--desired", d.desired, "equiripple desired value per band");
  AddList(c, "--weights", d.weights, "equiripple weight per band");
  c->add_option("--design", d.designFile, "a design saved with 'filter design --save'");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"anakit: numerical analysis on data files (spectra, filters, measurements, statistics, ...)",
               "anakit"};
  // Exactly one subcommand must be given, which the dispatch at the end relies on.
  app.require_subcommand(1);
  // Lets an option unknown to a subcommand climb to its parent, so "anakit fit data.csv --format
  // json" works as well as putting --format first. Subcommands inherit this setting when they are
  // created, so it has to come before them.
  app.fallthrough();
  OutputOptions output;
  // Kept as text for the membership check and converted to the enum after parsing.
  std::string format = "text";
  app.add_option("-f,--format", format, "output format: text, csv or json")
      ->check(CLI::IsMember({"text", "csv", "json"}))
      ->capture_default_str();
  app.add_option("--plot", output.plot, "draw the result into this SVG file");
  app.add_flag("--summary", output.summary, "print the named values only, no tables");
  // Seventeen significant digits are enough to reproduce any double exactly, so more would add
  // nothing.
  app.add_option("--precision", output.precision, "significant digits of printed numbers")->check(CLI::Range(1, 17));


  // The option records are locals of main, so they live through both parsing and dispatch. Their
  // initial values are the defaults, and capture_default_str copies them into the help at
  // registration time.
  SpectrumOptions spectrum;
  auto* cSpectrum = app.add_subcommand("spectrum", "windowed power or cross spectrum");
  AddInput(cSpectrum, spectrum.in);
  cSpectrum->add_option("--cross", spectrum.crossColumn, "cross spectrum with this column");
  cSpectrum->add_option("--cross-file", spectrum.crossFile, "... of this file (default: the same file)");
  cSpectrum->add_option("-w,--window", spectrum.window, "window: " + WindowNames())->capture_default_str();
  cSpectrum->add_option("--window-parameter", spectrum.windowParameter, "Kaiser beta, Chebyshev ratio, Gaussian sigma");
  cSpectrum->add_option("--segment", spectrum.segment, "segment length for averaging (Welch); 0: whole signal");
  // The upper bound stays below 1, because segments that overlapped completely would never advance
  // through the signal.
  cSpectrum->add_option("--overlap", spectrum.overlap, "segment overlap fraction")->check(CLI::Range(0.0, 0.95));
  cSpectrum->add_flag("--db", spectrum.db, "power in dB");
  cSpectrum->add_option("--db-reference", spectrum.dbReference, "0 dB power")->check(CLI::PositiveNumber);
  cSpectrum->add_flag("--density", spectrum.density, "power spectral density (per unit of fs)");
  cSpectrum->add_flag("--two-sided", spectrum.twoSided, "both halves of the spectrum");

  auto* cFilter = app.add_subcommand("filter", "filter design and filtering");
  // "filter" does nothing by itself and requires one of its own subcommands, so the dispatch tests
  // those two and not cFilter.
  cFilter->require_subcommand(1);
  // Needed at this level too, so that an option given after "design" or "apply" can pass through
  // "filter" to the top.
  cFilter->fallthrough();
  FilterDesignOptions design;
  auto* cDesign = cFilter->add_subcommand("design", "design an IIR or FIR filter, print it and its response");
  AddDesignOptions(cDesign, design, true);
  cDesign->add_option("--points", design.points, "frequency-response points")->capture_default_str();
  cDesign->add_option("--save", design.saveFile, "save the design (JSON) for 'filter apply --design'");
  // Holds a design record of its own, separate from the one of "filter design", so the two
  // subcommands do not share values.
  FilterApplyOptions apply;
  auto* cApply = cFilter->add_subcommand("apply", "run a filter over a signal");
  AddInput(cApply, apply.in);
  AddDesignOptions(cApply, apply.design, false);
  cApply->add_flag("--zero-phase", apply.zeroPhase, "forward and backward (FIR designs)");
  cApply->add_option("--median", apply.median, "running median of this half width instead of a design");
  cApply->add_option("-o,--output", apply.outputFile, "write the filtered signal (CSV or audio)");

  ResampleOptions resample;
  auto* cResample = app.add_subcommand("resample", "change the sampling rate (windowed-sinc kernel)");
  AddInput(cResample, resample.in);
  // The parser accepts either, both or neither of --rate and --ratio; it only insists that a given
  // value is positive.
  cResample->add_option("--rate", resample.rate, "output sampling rate")->check(CLI::PositiveNumber);
  cResample->add_option("--ratio", resample.ratio, "output rate / input rate")->check(CLI::PositiveNumber);
  cResample->add_option("--half-width", resample.halfWidth, "kernel half width in samples")->check(CLI::Range(1, 256));
  cResample->add_option("-o,--output", resample.outputFile, "write the resampled signal (CSV or audio)");

  MeasureOptions measure;
  auto* cMeasure = app.add_subcommand("measure", "pulse and transition measurements of a waveform");
  AddInput(cMeasure, measure.in);
  // The delimiter splits one argument into several names: "rise-time,fall-time" gives two entries.
  // The names are not checked here but in RunMeasure, which knows the table.
  cMeasure->add_option("-m,--measurement", measure.kinds, "measurements (default: the pulse set; 'all')")
      ->delimiter(',');
  // If the option is absent, the levels already in the record stay in force; if it is given,
  // RunMeasure insists on exactly three.
  AddList(cMeasure, "--levels", measure.levels, "reference levels high,mid,low (percent, default 90,50,10)");
  cMeasure->add_flag("--absolute", measure.absolute, "reference levels are absolute values");
  cMeasure->add_option("--method", measure.method, "state levels: histogram, extremes, top-base")
      ->capture_default_str();
  cMeasure->add_option("--bins", measure.bins, "histogram bins (0: the library's default)");
  cMeasure->add_option("--pulse", measure.pulse, "pulse or cycle number (1-based)")->check(CLI::PositiveNumber);

  StatsOptions stats;
  auto* cStats = app.add_subcommand("stats", "descriptive statistics, histogram, distributions");
  // The file is optional for this subcommand alone, so a command line with only distribution
  // options also parses.
  AddInput(cStats, stats.in, false);
  cStats->add_option("--bins", stats.bins, "histogram with this many bins");
  cStats->add_option("--dist", stats.distribution, "distribution: normal, t, chi2, f");
  AddList(cStats, "--df", stats.df, "degrees of freedom (d1[,d2])");
  AddList(cStats, "--x", stats.x, "values for the distribution function");
  AddList(cStats, "--p", stats.p, "probabilities for the quantile");

  FitOptions fit;
  auto* cFit = app.add_subcommand("fit", "fit a curve to (x, y) columns");
  // The shared --column option selects y here; x has its own option below.
  AddInput(cFit, fit.in);
  cFit->add_option("-x,--x-column", fit.xColumn, "the x column (default: the first column)");
  cFit->add_option("--model", fit.model,
                   "line, poly, exp, exp-log, power, power-log, sinusoid, saturation, hyperbolic, reciprocal, "
                   "exp-offset, power-offset, gaussian, logistic, lorentzian, damped-sine")
      ->capture_default_str();
  // Read only for the "poly" model, whose range RunFit checks; the other models ignore it.
  cFit->add_option("--order", fit.order, "polynomial order")->capture_default_str();
  cFit->add_option("--frequency", fit.frequency, "known frequency of the sinusoidal models");
  AddList(cFit, "--initial", fit.initial, "starting coefficients");

  RootsOptions roots;
  auto* cRoots = app.add_subcommand("roots", "roots of a polynomial with their multiplicities");
  // Taken as one text, because the same argument may be a list of numbers or a file name.
  cRoots->add_option("coefficients", roots.coefficients, "coefficients, lowest power first ('1,-3,2') or a file")
      ->required();
  cRoots->add_flag("--highest-first", roots.highestFirst, "coefficients are given highest power first");

  LinalgOptions linalg;
  auto* cLinalg = app.add_subcommand("linalg", "linear algebra on matrix files");
  cLinalg->add_option("operation", linalg.operation, "solve, eig, svd, det, inv")
      ->required()
      ->check(CLI::IsMember({"solve", "eig", "svd", "det", "inv"}));
  cLinalg->add_option("a", linalg.a, "matrix file (one row a line)")->required();
  // Optional for the parser because only "solve" uses it; RunLinalg reports its absence in that
  // case.
  cLinalg->add_option("b", linalg.b, "right-hand side file (solve)");
  cLinalg->add_flag("--symmetric", linalg.symmetric, "eig: the matrix is symmetric");
  cLinalg->add_flag("--vectors", linalg.vectors, "eig: eigenvectors too; svd: U and V");

  WindowOptions window;
  auto* cWindow = app.add_subcommand("window", "a smoothing window and its gains");
  cWindow->add_option("name", window.name, WindowNames())->capture_default_str();
  cWindow->add_option("-n,--length", window.n, "points")->check(CLI::PositiveNumber)->capture_default_str();
  cWindow->add_option("--parameter", window.parameter, "Kaiser beta, Chebyshev ratio, Gaussian sigma");
  cWindow->add_flag("--symmetric", window.symmetric, "symmetric (filter design) instead of periodic");

  GenerateOptions generate;
  auto* cGenerate = app.add_subcommand("generate", "generate a waveform or noise into a file");
  cGenerate->add_option("shape", generate.shape,
                        "sine, square, triangle, sawtooth, chirp, pulse-train, noise, impulse")
      ->capture_default_str();
  // The positive check protects RunGenerate, which converts the count to an unsigned size for its
  // buffers.
  cGenerate->add_option("-n,--samples", generate.n, "samples")->check(CLI::PositiveNumber)->capture_default_str();
  cGenerate->add_option("--fs", generate.fs, "sampling rate")->check(CLI::PositiveNumber)->capture_default_str();
  AddList(cGenerate, "--freq", generate.frequency, "frequency (or frequencies: a sum of tones)");
  // May hold fewer values than --freq; the last one is repeated for the remaining tones.
  AddList(cGenerate, "--amplitude", generate.amplitude, "amplitude (one per frequency)");
  // When this is left out, RunGenerate ends the chirp at a quarter of the sampling rate.
  cGenerate->add_option("--freq-end", generate.frequencyEnd, "chirp end frequency");
  cGenerate->add_option("--phase", generate.phase, "phase in degrees");
  cGenerate->add_option("--duty", generate.duty, "duty cycle in percent")->check(CLI::Range(0.0, 100.0));
  cGenerate->add_option("--rise", generate.rise, "10-90 % rise and fall time of pulse trains (seconds)");
  cGenerate->add_option("--offset", generate.offset, "added constant");
  cGenerate->add_option("--noise", generate.noise, "noise deviation (gaussian) or amplitude (uniform) added");
  cGenerate->add_option("--noise-kind", generate.noiseKind, "gaussian or uniform")->capture_default_str();
  cGenerate->add_option("--seed", generate.seed, "random seed")->capture_default_str();
  cGenerate->add_option("-o,--output", generate.outputFile, "file to write (CSV or audio); default: print");

  CallOptions call;
  auto* cCall = app.add_subcommand("call", "call any host entry: anakit call ConvolveH x=a.csv y=[1,2] method=1");
  // Not marked as required, so that "call --list" parses without an entry name.
  cCall->add_option("entry", call.entry, "entry name");
  cCall->add_option("arguments", call.arguments, "name=value: a number, a list [..], a file");
  cCall->add_flag("--list", call.list, "list the entries (with an entry: its parameters)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help requests arrive as exceptions too. exit prints the help or the error message and
    // returns 0 for help, so only genuine parse errors become the usage code.
    int code = app.exit(e);
    return code == 0 ? 0 : kExitUsage;
  }

  // The membership check has already limited the text to three names, so what is neither json nor
  // csv is text.
  output.format = format == "json" ? Format::Json : format == "csv" ? Format::Csv : Format::Text;
  try {
    // Must run before the dispatch, since the subcommands read the target vectors. Bindings of
    // unused options have empty text and are skipped, which keeps the defaults. It sits inside the
    // try block so that a malformed list is reported like other errors.
    for (auto& l : gLists)
      if (!l.text.empty()) *l.target = ParseList(l.text, l.name);
    // A subcommand converts to true when it was given on the command line, so one of these tests
    // succeeds and its result becomes the exit code.
    if (*cSpectrum) return RunSpectrum(spectrum, output);
    if (*cDesign) return RunFilterDesign(design, output);
    if (*cApply) return RunFilterApply(apply, output);
    if (*cResample) return RunResample(resample, output);
    if (*cMeasure) return RunMeasure(measure, output);
    if (*cStats) return RunStats(stats, output);
    if (*cFit) return RunFit(fit, output);
    if (*cRoots) return RunRoots(roots, output);
    if (*cLinalg) return RunLinalg(linalg, output);
    if (*cWindow) return RunWindow(window, output);
    if (*cGenerate) return RunGenerate(generate, output);
    if (*cCall) return RunCall(call, output);
  } catch (const ToolError& e) {
    std::cerr << "anakit: error: " << e.what();
    // A code of 0 means the error came from the tool itself and has no library error to name.
    // Otherwise the name and number follow the message after a colon.
    if (e.code != 0) std::cerr << ": " << ErrorName(e.code) << " (" << e.code << ")";
    std::cerr << '\n';
    return kExitFailure;
  } catch (const std::exception& e) {
    std::cerr << "anakit: error: " << e.what() << '\n';
    return kExitFailure;
  }
  // Reached only if no subcommand matched, which the required subcommand count already rules out;
  // a new subcommand without a dispatch line would end here.
  return kExitUsage;
}
