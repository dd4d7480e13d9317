// Pieces several subcommands share: window names and values, finishing a result.
#include <cmath>
#include <iostream>

#include "anakit/synthesis.hpp"
#include "commands.hpp"

namespace anakit::tool {

namespace {

struct WindowName {
  const char* name;
  int type;
};
constexpr WindowName kWindows[] = {
    {"rectangle", kWindowRectangle},
    {"hann", kWindowHann},
    {"hamming", kWindowHamming},
    {"blackman-harris3", kWindowBlackmanHarris3},
    {"exact-blackman", kWindowExactBlackman},
    {"blackman", kWindowBlackman},
    {"flattop", kWindowFlatTop},
    {"blackman-harris", kWindowBlackmanHarris4},
    {"blackman-harris7", kWindowBlackmanHarris7},
    {"nuttall", kWindowNuttall},
    {"nuttall-continuous", kWindowNuttallContinuous},
    {"triangle", kWindowTriangle},
    {"kaiser", kWindowKaiser},
    {"chebyshev", kWindowChebyshev},
    {"gaussian", kWindowGaussian},
};

}  // namespace

int WindowType(const std::string& name) {
  for (auto& w : kWindows)
    if (name == w.name) return w.type;
  throw ToolError("unknown window '" + name + "' (windows: " + WindowNames() + ")");
}

// Parameters of the computed windows when none is given: Kaiser beta 6 (about -44 dB
// side lobes), a Dolph-Chebyshev ratio of 1000 (-60 dB), Gaussian sigma 0.2.
double DefaultWindowParameter(int type) {
  switch (type) {
    case kWindowKaiser: return 6.0;
    case kWindowChebyshev: return 1000.0;
    case kWindowGaussian: return 0.2;
    default: return 0.0;
  }
}

std::string WindowNames() {
  std::string s;
  for (auto& w : kWindows) s += (s.empty() ? "" : ", ") + std::string(w.name);
  return s;
}

std::vector<double> ScaledWindowValues(const std::string& name, int n, double parameter, double* noiseBandwidth,
                                       double* coherentGain) {
  int type = WindowType(name);
  if (std::isnan(parameter)) parameter = DefaultWindowParameter(type);
  std::vector<double> w(size_t(n), 1.0);
  WindowGains gains{};
  Check(ScaledWindow(w.data(), n, type, parameter, &gains), "window " + name);
  // The table gains hold for long windows; the exact ones of these n points are used.
  std::vector<double> raw(w);
  for (double& v : raw) v *= gains.coherentGain;
  Check(WindowGainAndBandwidth(raw.data(), n, &gains), "window gains");
  if (noiseBandwidth) *noiseBandwidth = gains.noiseBandwidth;
  if (coherentGain) *coherentGain = gains.coherentGain;
  for (size_t i = 0; i < w.size(); ++i) w[i] = raw[i] / gains.coherentGain;
  return w;
}

void BreakPhaseWraps(const std::vector<double>& x, const std::vector<double>& phase, std::vector<double>& xs,
                     std::vector<double>& ys) {
  for (size_t i = 0; i < phase.size(); ++i) {
    if (i > 0 && std::fabs(phase[i] - phase[i - 1]) > 180) xs.push_back(NAN), ys.push_back(NAN);
    xs.push_back(x[i]), ys.push_back(phase[i]);
  }
}

int Finish(const Result& result, const OutputOptions& out, const Figure* figure) {
  // The plot first, so that a reader closing the output early does not lose it.
  if (!out.plot.empty()) {
    if (!figure) throw ToolError("this command has nothing to plot");
    WriteSvg(out.plot, *figure);
    std::cerr << "anakit: plot written to " << out.plot << '\n';
  }
  PrintResult(result, out, std::cout);
  std::cout.flush();
  if (!std::cout) throw ToolError("cannot write the output");
  return 0;
}

}  // namespace anakit::tool
