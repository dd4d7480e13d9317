// anakit stats: descriptive statistics and histograms of a column; distribution
// functions and quantiles.
#include <algorithm>
#include <cmath>

#include "anakit/descriptive.hpp"
#include "anakit/distributions.hpp"
#include "commands.hpp"

namespace anakit::tool {

namespace {

// Histogram bins of a plot when no --bins is given.
constexpr int32_t kPlotBins = 30;

// Fetches one entry of the --df list, counted from 0; the F distribution needs entries 0 and 1.
int32_t DegreesOfFreedom(const StatsOptions& o, size_t index, const char* dist) {
  if (o.df.size() <= index)
    throw ToolError(std::string("the ") + dist + " distribution needs --df" + (index ? " d1,d2" : ""));
  double d = o.df[index];
  // NaN fails the first comparison and infinity the second, so neither reaches the cast.
  if (d != std::floor(d) || std::fabs(d) > INT32_MAX) throw ToolError("degrees of freedom must be integers");
  return int32_t(d);
}

// Evaluates the distribution function at the --x values and the quantiles at the --p
// probabilities. Both lists may be given, and each non-empty one adds its own table.
void Distribution(const StatsOptions& o, Result& r) {
  const std::string& d = o.distribution;
  // The last return serves as the F case for any other name, so the name has to be checked before
  // this or the quantile lambda is called.
  auto cdf = [&](double x, double* v) -> ErrorCode {
    if (d == "normal") return NormalDistribution(x, v);
    if (d == "t") return StudentTDistribution(x, DegreesOfFreedom(o, 0, "t"), v);
    if (d == "chi2") return ChiSquareDistribution(x, DegreesOfFreedom(o, 0, "chi2"), v);
    return FDistribution(x, DegreesOfFreedom(o, 0, "F"), DegreesOfFreedom(o, 1, "F"), v);
  };
  auto quantile = [&](double p, double* v) -> ErrorCode {
    if (d == "normal") return InverseNormalDistribution(p, v);
    if (d == "t") return InverseStudentTDistribution(p, DegreesOfFreedom(o, 0, "t"), v);
    if (d == "chi2") return InverseChiSquareDistribution(p, DegreesOfFreedom(o, 0, "chi2"), v);
    return InverseFDistribution(p, DegreesOfFreedom(o, 0, "F"), DegreesOfFreedom(o, 1, "F"), v);
  };
  if (d != "normal" && d != "t" && d != "chi2" && d != "f")
    throw ToolError("unknown distribution '" + d + "' (normal, t, chi2, f)");
  if (o.x.empty() && o.p.empty()) throw ToolError("--dist needs --x values or --p probabilities");
  r.Set("distribution", d);
  if (!o.x.empty()) {
    std::vector<double> v(o.x.size());
    // The value goes into the message so that a failure in a long list can be located.
    for (size_t i = 0; i < o.x.size(); ++i) Check(cdf(o.x[i], &v[i]), d + " distribution at " + FormatNumber(o.x[i], 10));
    r.AddTable("cdf").Add("x", o.x).Add("cdf", v);
  }
  if (!o.p.empty()) {
    std::vector<double> v(o.p.size());
    for (size_t i = 0; i < o.p.size(); ++i) Check(quantile(o.p[i], &v[i]), d + " quantile of " + FormatNumber(o.p[i], 10));
    r.AddTable("quantile").Add("p", o.p).Add("x", v);
  }
}

}  // namespace

// Describes a data column, evaluates a distribution, or does both into the same result.
int RunStats(const StatsOptions& o, const OutputOptions& out) {
  Result r;
  r.command = "stats";
  if (o.in.file.empty() && o.distribution.empty()) throw ToolError("give a data file or --dist");
  // Declared outside the data block because Finish takes its address at the end.
  Figure fig;
  bool plot = false;
  if (!o.in.file.empty()) {
    Signal s = ReadSignal(o.in);
    const double* x = s.samples.data();
    int32_t n = int32_t(s.samples.size());
    double mean, median, rms, m2, m3, m4;
    Check(Mean(x, n, &mean), "mean");
    Check(Median(x, n, &median), "median");
    Check(RootMeanSquare(x, n, &rms), "rms");
    Check(MomentAboutMean(x, n, 2, &m2), "second moment");
    Check(MomentAboutMean(x, n, 3, &m3), "third moment");
    Check(MomentAboutMean(x, n, 4, &m4), "fourth moment");
    // The moments are central moments (divided by n); the variance is the unbiased one.
    double variance = n > 1 ? m2 * n / (n - 1) : NAN;
    // For the values 0, 0, 3 the mean is 1 and the central moments are m2 = 2, m3 = 2 and m4 = 6.
    // That gives a variance of 2 * 3 / 2 = 3, a skewness of 2 / 2^1.5 = 0.707 and an excess
    // kurtosis of 6 / 4 - 3 = -1.5.
    double c2 = m2;
    r.Set("column", s.name);
    r.Set("count", int64_t(n));
    r.Set("mean", mean);
    r.Set("median", median);
    r.Set("variance", variance);
    r.Set("std", std::sqrt(variance));
    r.Set("rms", rms);
    r.Set("min", *std::min_element(s.samples.begin(), s.samples.end()));
    r.Set("max", *std::max_element(s.samples.begin(), s.samples.end()));
    // A constant column has no spread to divide by, so its skewness and kurtosis are reported as
    // NaN.
    r.Set("skewness", c2 > 0 ? m3 / std::pow(c2, 1.5) : NAN);
    r.Set("excess_kurtosis", c2 > 0 ? m4 / (c2 * c2) - 3 : NAN);
    // An explicit bin count wins; otherwise a histogram is made only if a plot was asked for.
    int32_t bins = o.bins > 0 ? o.bins : (out.plot.empty() ? 0 : kPlotBins);
    if (bins > 0) {
      std::vector<double> centres(static_cast<size_t>(bins));
      std::vector<int32_t> counts(static_cast<size_t>(bins));
      Check(Histogram(x, n, centres.data(), counts.data(), bins), "histogram");
      // Tables and plot series hold doubles, so the integer counts are converted.
      std::vector<double> c(counts.begin(), counts.end());
      // The default bins serve the plot alone and add no table.
      if (o.bins > 0) r.AddTable("histogram").Add("centre", centres).Add("count", c);
      Panel p;
      p.title = std::to_string(n) + " values, " + std::to_string(bins) + " bins";
      p.xLabel = s.name;
      p.yLabel = "count";
      p.series.push_back({"", centres, c, SeriesStyle::Bars, 0, false});
      p.guides.push_back({true, mean, "mean", 1});
      p.guides.push_back({true, median, "median", 2});
      fig.title = "Histogram of " + s.name;
      fig.panels.push_back(p);
      plot = true;
    }
  }
  if (!o.distribution.empty()) Distribution(o, r);
  // Without a histogram there is no figure, so asking for a plot of a distribution alone makes
  // Finish throw.
  return Finish(r, out, plot ? &fig : nullptr);
}

}  // namespace anakit::tool
