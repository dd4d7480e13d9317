// anakit roots: the distinct roots of a real polynomial and their multiplicities.
#include <algorithm>
#include <cmath>

#include "anakit/polynomial.hpp"
#include "commands.hpp"

namespace anakit::tool {

// Reads polynomial coefficients, has the library find the distinct roots with their
// multiplicities, and reports them as a table and as points in the complex plane. The refined
// roots and the multiplicities are parallel arrays, of which the first refinedCount entries are
// used for both outputs.
int RunRoots(const RootsOptions& o, const OutputOptions& out) {
  std::vector<double> c = NumbersFromArgument(o.coefficients, "coefficients");
  // The solver takes the constant term first: x^2 - 3x + 2 typed as 1,-3,2 becomes 2,-3,1.
  if (o.highestFirst) std::reverse(c.begin(), c.end());
  int32_t n = int32_t(c.size());
  if (n < 1) throw ToolError("no coefficients", ErrCountNotPositive);
  std::vector<Complex> roots(static_cast<size_t>(n)), refined(static_cast<size_t>(n));
  std::vector<int32_t> multiplicities(static_cast<size_t>(n));
  int32_t rootCount = 0, refinedCount = 0;
  Check(PolynomialRootsReal(c.data(), n, 1, 0, roots.data(), &rootCount, refined.data(), multiplicities.data(),
                            &refinedCount),
        "polynomial roots");
  std::vector<double> re, im, mult;
  for (int32_t i = 0; i < refinedCount; ++i) {
    re.push_back(refined[i].real());
    im.push_back(refined[i].imag());
    mult.push_back(multiplicities[i]);
  }
  Result r;
  r.command = "roots";
  int64_t degree = 0;
  // The degree is the sum of the multiplicities: (x-1)^2 (x+2) has 2 + 1 = 3, with 2 distinct
  // roots.
  for (double m : mult) degree += int64_t(m);
  r.Set("degree", degree);
  r.Set("distinct_roots", int64_t(refinedCount));
  r.AddTable("roots").Add("re", re).Add("im", im).Add("multiplicity", mult);

  Figure fig;
  fig.title = "Roots of a polynomial of degree " + std::to_string(degree);
  Panel p;
  p.xLabel = "real part";
  p.yLabel = "imaginary part";
  std::vector<double> cx, cy;
  // Points 0 and 128 coincide, which closes the circle.
  for (int k = 0; k <= 128; ++k) cx.push_back(std::cos(2 * M_PI * k / 128)), cy.push_back(std::sin(2 * M_PI * k / 128));
  p.series.push_back({"unit circle", cx, cy, SeriesStyle::Line, 7, true});
  p.series.push_back({"roots", re, im, SeriesStyle::Points, 1, false});
  // Simple roots get no label; a double root is marked "x2".
  for (int32_t i = 0; i < refinedCount; ++i)
    if (multiplicities[i] > 1) p.markers.push_back({re[i], im[i], "x" + std::to_string(multiplicities[i]), 1});
  fig.panels.push_back(p);
  fig.width = 640;
  fig.panelHeight = 560;
  return Finish(r, out, &fig);
}

}  // namespace anakit::tool
