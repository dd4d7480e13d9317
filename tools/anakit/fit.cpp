// anakit fit: least-squares curves through (x, y) columns.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "anakit/entries.hpp"
#include "commands.hpp"

namespace anakit::tool {

namespace {

// Fits one curve to two columns of a data file and reports coefficients, goodness of fit and a
// plot. RunFit reads x and y, then takes one of two paths: "poly" goes to PolynomialFit and
// computes its own residuals and sums, while other names are looked up in the model table and go
// to CurveFit. Both paths fill the same names, coefficients, fitted values and residuals, so the
// table and figure code after them is shared.
struct ModelName {
  const char* name;
  CurveModel model;
  const char* formula;
};

// "poly" is absent because RunFit handles it before any lookup. The letters in each formula must
// follow the coefficient order of the model, since RunFit labels the results a, b, c by position.
constexpr ModelName kModels[] = {
    {"line", CurveModel::Line, "a + b x"},
    {"exp-log", CurveModel::ExponentialLog, "a exp(b x), fitted as ln y"},
    {"power-log", CurveModel::PowerLog, "a x^b, fitted as ln y"},
    {"sinusoid", CurveModel::Sinusoid, "a sin(2 pi f x) + b cos(2 pi f x) + c"},
    {"exp", CurveModel::Exponential, "a exp(b x)"},
    {"power", CurveModel::Power, "a x^b"},
    {"saturation", CurveModel::Saturation, "a (1 - exp(-b x))"},
    {"hyperbolic", CurveModel::Hyperbolic, "a x / (b + x)"},
    {"reciprocal", CurveModel::Reciprocal, "1 / (a + b x)"},
    {"exp-reciprocal", CurveModel::ExponentialReciprocal, "a exp(b / x)"},
    {"exp-offset", CurveModel::ExponentialOffset, "a exp(b x) + c"},
    {"power-offset", CurveModel::PowerOffset, "a x^b + c"},
    {"gaussian", CurveModel::Gaussian, "a exp(-(x - b)^2 / (2 c^2))"},
    {"logistic", CurveModel::Logistic, "a / (1 + exp(-b (x - c)))"},
    {"lorentzian", CurveModel::Lorentzian, "a / (1 + ((x - b) / c)^2)"},
    {"damped-sine", CurveModel::DampedSine, "a exp(-b x) sin(2 pi f x + c)"},
};

// Returns a reference into the static table, so the caller may keep it. A name that matches
// nothing throws with the list of accepted names.
const ModelName& FindModel(const std::string& name) {
  for (auto& m : kModels)
    if (name == m.name) return m;
  std::string all = "poly";
  for (auto& m : kModels) all += std::string(", ") + m.name;
  throw ToolError("unknown model '" + name + "' (models: " + all + ")");
}

}  // namespace

int RunFit(const FitOptions& o, const OutputOptions& out) {
  DataTable table = ReadDataFile(o.in.file);
  // A single column is refused only when no x column was named; the defaults below are column 1
  // for x and column 2 for y.
  if (table.columns.size() < 2 && o.xColumn.empty()) throw ToolError("a fit needs x and y columns");
  std::string xName, yName;
  const auto& x = Column(table, o.xColumn.empty() ? "1" : o.xColumn, &xName);
  const auto& y = Column(table, o.in.column.empty() ? "2" : o.in.column, &yName);
  int32_t n = int32_t(x.size());
  std::vector<double> fitted(static_cast<size_t>(n)), residuals(static_cast<size_t>(n));
  Result r;
  r.command = "fit";
  std::vector<std::string> names;
  std::vector<double> coef, errors;
  std::string formula;
  if (o.model == "poly") {
    if (o.order < 0 || o.order > 50) throw ToolError("--order must lie in 0..50", ErrOrderTooHigh);
    // A polynomial of order k has k + 1 coefficients, lowest power first: order 2 gives c0, c1 and
    // c2.
    coef.resize(size_t(o.order) + 1);
    double mse = 0;
    Check(PolynomialFit(x.data(), y.data(), n, o.order, coef.data(), fitted.data(), &mse), "polynomial fit");
    for (int k = 0; k <= o.order; ++k) names.push_back("c" + std::to_string(k));
    double sse = 0, mean = std::accumulate(y.begin(), y.end(), 0.0) / n, sst = 0;
    for (int32_t i = 0; i < n; ++i) {
      residuals[i] = y[i] - fitted[i];
      sse += residuals[i] * residuals[i];
      sst += (y[i] - mean) * (y[i] - mean);
    }
    formula = "sum c_k x^k, k = 0.." + std::to_string(o.order);
    r.Set("model", "poly");
    r.Set("formula", formula);
    r.Set("sse", sse);
    r.Set("mse", mse);
    // With y = 1, 2, 3 and fitted 1.5, 2, 2.5, sse is 0.5 and sst is 2, so the result is 0.75.
    // Constant y leaves no variation to explain, and NAN is reported instead of a division by
    // zero.
    r.Set("r_squared", sst > 0 ? 1 - sse / sst : NAN);
    r.AddTable("coefficients").AddText("name", names).Add("value", coef);
  } else {
    const ModelName& m = FindModel(o.model);
    int32_t p = CurveModelCoefficients(m.model);
    // CurveFit gets the starting values as a bare pointer without a length, so their count must be
    // checked here.
    if (!o.initial.empty() && int32_t(o.initial.size()) != p)
      throw ToolError("--initial needs " + std::to_string(p) + " values for " + o.model);
    CurveFitOptions options;
    CurveFitResult fr;
    // NaN marks a frequency that was not given; 0 is passed on in that case.
    double frequency = std::isnan(o.frequency) ? 0 : o.frequency;
    Check(CurveFit(m.model, x.data(), y.data(), nullptr, n, o.initial.empty() ? nullptr : o.initial.data(), frequency,
                   options, &fr, fitted.data(), residuals.data()),
          o.model + " fit");
    // Three letters bound the number of coefficients a table model may have; a longer model needs
    // more entries here.
    const char* letters[] = {"a", "b", "c"};
    for (int32_t k = 0; k < p; ++k) {
      names.push_back(letters[k]);
      coef.push_back(fr.coefficients[k]);
      errors.push_back(fr.standardErrors[k]);
    }
    formula = m.formula;
    r.Set("model", o.model);
    r.Set("formula", formula);
    r.Set("sse", fr.sse);
    r.Set("mse", fr.mse);
    r.Set("r_squared", fr.rSquared);
    r.Set("iterations", int64_t(fr.iterations));
    r.AddTable("coefficients").AddText("name", names).Add("value", coef).Add("std_error", errors);
  }
  r.AddTable("fit").Add(xName, x).Add(yName, y).Add("fitted", fitted).Add("residual", residuals);

  Figure fig;
  fig.title = o.model + " fit: " + formula;
  Panel pnl;
  pnl.xLabel = xName;
  pnl.yLabel = yName;
  std::vector<size_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  // Sorts indices instead of x itself, so that each x keeps its fitted value. For x = 3, 1, 2 the
  // order is 1, 2, 0. The line series joins points in sequence and would run back and forth over
  // unsorted data; the data points and the table stay in file order.
  std::sort(order.begin(), order.end(), [&](size_t i, size_t j) { return x[i] < x[j]; });
  std::vector<double> xs, fs;
  for (size_t i : order) xs.push_back(x[i]), fs.push_back(fitted[i]);
  pnl.series.push_back({"data", x, y, SeriesStyle::Points, 0, false});
  pnl.series.push_back({"fit", xs, fs, SeriesStyle::Line, 1, false});
  fig.panels.push_back(pnl);
  return Finish(r, out, &fig);
}

}  // namespace anakit::tool
