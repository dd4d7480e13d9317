// The subcommands of the anakit tool: their options (filled by the argument parser
// in main.cpp, the only file that sees CLI11) and their entry points. Each Run
// function returns the process exit code.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "svg.hpp"
#include "tool.hpp"

namespace anakit::tool {

struct SpectrumOptions {
  InputOptions in;
  std::string crossColumn;  // a second column (of the same file, or of crossFile)
  std::string crossFile;
  std::string window = "hann";
  double windowParameter = NAN;
  int segment = 0;  // 0: the whole signal as one segment
  double overlap = 0.5;
  bool db = false;
  double dbReference = 1;
  bool density = false;
  bool twoSided = false;
};
int RunSpectrum(const SpectrumOptions& o, const OutputOptions& out);

struct FilterDesignOptions {
  std::string family = "butterworth";  // IIR families, or fir-window, fir-equiripple
  std::string type = "lowpass";
  int order = 4;
  double fs = 1;
  std::vector<double> cutoff;  // f1 [f2]
  double ripple = 1;           // dB
  double attenuation = 60;     // dB
  int taps = 0;
  std::string window = "hamming";
  double windowParameter = NAN;
  std::vector<double> bands, desired, weights;
  int points = 512;
  std::string designFile;  // load instead of designing
  std::string saveFile;    // save the design as JSON
};
int RunFilterDesign(const FilterDesignOptions& o, const OutputOptions& out);

struct FilterApplyOptions {
  InputOptions in;
  FilterDesignOptions design;
  bool zeroPhase = false;
  int median = 0;  // > 0: a running median of half width `median` instead
  std::string outputFile;
};
int RunFilterApply(FilterApplyOptions o, const OutputOptions& out);

struct ResampleOptions {
  InputOptions in;
  double rate = 0;   // output sampling rate
  double ratio = 0;  // output rate / input rate
  int halfWidth = 16;
  int oversampling = 512;
  std::string outputFile;
};
int RunResample(const ResampleOptions& o, const OutputOptions& out);

struct MeasureOptions {
  InputOptions in;
  std::vector<std::string> kinds;  // empty: the usual pulse set
  std::vector<double> levels{90, 50, 10};
  bool absolute = false;
  std::string method = "histogram";
  int bins = 0;
  int pulse = 1;
};
int RunMeasure(const MeasureOptions& o, const OutputOptions& out);

struct StatsOptions {
  InputOptions in;
  int bins = 0;
  std::string distribution;
  std::vector<double> df;
  std::vector<double> x, p;
};
int RunStats(const StatsOptions& o, const OutputOptions& out);

struct FitOptions {
  InputOptions in;
  std::string xColumn;
  std::string model = "line";
  int order = 2;
  double frequency = NAN;
  std::vector<double> initial;
};
int RunFit(const FitOptions& o, const OutputOptions& out);

struct RootsOptions {
  std::string coefficients;
  bool highestFirst = false;
};
int RunRoots(const RootsOptions& o, const OutputOptions& out);

struct LinalgOptions {
  std::string operation;
  std::string a, b;
  bool symmetric = false;
  bool vectors = false;
};
int RunLinalg(const LinalgOptions& o, const OutputOptions& out);

struct WindowOptions {
  std::string name = "hann";
  int n = 64;
  double parameter = NAN;
  bool symmetric = false;
};
int RunWindow(const WindowOptions& o, const OutputOptions& out);

struct GenerateOptions {
  std::string shape = "sine";
  int n = 1000;
  double fs = 1000;
  std::vector<double> frequency{10};
  std::vector<double> amplitude{1};
  double frequencyEnd = NAN;  // chirp
  double phase = 0;           // degrees
  double duty = 50;           // percent
  double rise = 0;            // seconds, pulse trains
  double offset = 0;
  double noise = 0;  // Gaussian deviation added
  std::string noiseKind = "gaussian";
  int seed = 1;
  std::string outputFile;
};
int RunGenerate(const GenerateOptions& o, const OutputOptions& out);

struct CallOptions {
  std::string entry;
  std::vector<std::string> arguments;
  bool list = false;
};
int RunCall(const CallOptions& o, const OutputOptions& out);

// ---- Shared by several subcommands -----------------------------------------------
// Window names of the library's window types ("hann", "kaiser", ...); ToolError lists them.
int WindowType(const std::string& name);
std::string WindowNames();
// The parameter of Kaiser, Dolph-Chebyshev and Gaussian windows when none is given.
double DefaultWindowParameter(int type);
// The periodic window of n points divided by its coherent gain, and its gains.
std::vector<double> ScaledWindowValues(const std::string& name, int n, double parameter, double* noiseBandwidth,
                                       double* coherentGain);
// A phase curve (degrees) with NaN between points that wrap, so that a plot breaks
// the line instead of drawing the jump.
void BreakPhaseWraps(const std::vector<double>& x, const std::vector<double>& phase, std::vector<double>& xs,
                     std::vector<double>& ys);
// Prints the result and writes the plot when asked; 0.
int Finish(const Result& result, const OutputOptions& out, const Figure* figure);

}  // namespace anakit::tool
