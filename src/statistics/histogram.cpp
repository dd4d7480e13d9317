// Equal-width and interval histograms.
#include <algorithm>
#include <cmath>
#include <limits>

#include "anakit/descriptive.hpp"
#include "statistics/summary.hpp"

namespace anakit {
namespace {

enum class Place { Inside, Below, Above };

Place Classify(double v, const HistogramInterval& iv) {
  const double lo = iv.lower, hi = iv.upper;
  switch (iv.type) {
    case 0: return v < lo ? Place::Below : (v < hi ? Place::Inside : Place::Above);
    case 1: return v <= lo ? Place::Below : (v <= hi ? Place::Inside : Place::Above);
    case 2: return v < lo ? Place::Below : (v <= hi ? Place::Inside : Place::Above);
    case 3: return v <= lo ? Place::Below : (v < hi ? Place::Inside : Place::Above);
    default: return Place::Inside;
  }
}

}  // namespace

namespace stats {

EqualWidthBins::EqualWidthBins(double lo, double hi, int32_t binCount) : bins(binCount), last(binCount - 1) {
  // Data spanning more than the largest double is binned at half scale.
  scale = std::isinf(hi - lo) ? 0.5 : 1.0;
  const double span = hi * scale - lo * scale;
  origin = lo * scale;
  width = span / bins;
  perUnit = bins / span;
}

}  // namespace stats

ErrorCode Histogram(const double* x, int32_t n, double* centres, int32_t* counts, int32_t bins) {
  if (n <= 0 || bins <= 0) return ErrCountNotPositive;
  double lo, hi;
  stats::FiniteMinMax(x, n, &lo, &hi);
  std::fill(counts, counts + bins, 0);
  if (std::isnan(lo)) {  // no finite value
    std::fill(centres, centres + bins, std::numeric_limits<double>::quiet_NaN());
    return 0;
  }
  if (hi == lo) {
    counts[bins - 1] = int32_t(std::count_if(x, x + n, [](double v) { return std::isfinite(v); }));
    std::fill(centres, centres + bins, lo);
    return 0;
  }
  const stats::EqualWidthBins binning(lo, hi, bins);
  for (int32_t i = 0; i < n; ++i)
    if (std::isfinite(x[i])) counts[binning.Index(x[i])] += 1;
  for (int32_t b = 0; b < bins; ++b) centres[b] = binning.Centre(b);
  return 0;
}

ErrorCode GeneralHistogram(const double* x, int32_t n, const HistogramInterval* intervals, int32_t k,
                           int32_t* counts, OutsideCounts* outside) {
  *outside = {0, 0, 0};
  if (n <= 0) return ErrCountNotPositive;
  if (k <= 0) {
    outside->outside = n;
    return 0;
  }
  std::fill(counts, counts + k, 0);
  for (int32_t i = 0; i < n; ++i) {
    const double v = x[i];
    bool counted = false;
    for (int32_t j = 0; j < k; ++j) {
      Place p = Classify(v, intervals[j]);
      if (p == Place::Inside) {
        counts[j] += 1;
        counted = true;
      } else if (p == Place::Below && j == 0) {
        outside->outside += 1;
        outside->below += 1;
        break;
      }
      if (j == k - 1 && !counted) {
        outside->outside += 1;
        if (p == Place::Above) outside->above += 1;
      }
    }
  }
  return 0;
}

}  // namespace anakit
