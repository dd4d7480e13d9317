// Mean, median, mode, moments, mean squared error and root mean square.
#include "anakit/descriptive.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/numeric.hpp"
#include "host/scratch.hpp"
#include "statistics/summary.hpp"

namespace anakit {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Ascending with NaN first: a strict weak order, so sorting data with NaN is defined.
bool NaNFirstLess(double a, double b) { return std::isnan(a) ? !std::isnan(b) : (!std::isnan(b) && a < b); }

// Whether b counts as equal to the run start a. An infinite start only matches itself.
bool SameValue(double a, double b) {
  if (a == b) return true;
  if (!std::isfinite(a)) return false;
  return std::fabs(a - b) <= std::fabs(a) * kPivotEpsilon;
}

// d^order by order-1 repeated multiplications. Once a product keeps its magnitude
// (0, infinity, |d| = 1, or a subnormal that d no longer moves) every later one
// does too and only the sign of d still acts, so the rest are not carried out.
double RepeatedPower(double d, int32_t order) {
  double p = d;
  for (int32_t k = 1; k < order; ++k) {
    const double next = p * d;
    if (std::isnan(next)) return next;
    if (std::fabs(next) == std::fabs(p)) {
      const int32_t left = order - 1 - k;  // multiplications still to come after this one
      return (d < 0 && left % 2 == 1) ? -next : next;
    }
    p = next;
  }
  return p;
}

ErrorCode ExactModes(const double* x, int32_t n, double* modes, int32_t* modeCount) {
  ScratchBuffer<double> sorted(n);
  if (!sorted.ok()) return ErrOutOfMemory;
  std::copy(x, x + n, sorted.data());
  std::sort(sorted.data(), sorted.data() + n, NaNFirstLess);
  const double* v = sorted.data();
  int32_t best = 0, count = 0;
  for (int32_t start = 0; start < n;) {
    int32_t end = start + 1;
    while (end < n && SameValue(v[start], v[end])) ++end;
    int32_t run = end - start;
    if (run > best) {
      best = run;
      count = 0;
    }
    if (run == best) modes[count++] = v[start];
    start = end;
  }
  *modeCount = best > 1 ? count : 0;
  return 0;
}

// With more bins than values most bins are empty: the occupied ones are found from
// the sorted bin indices of the values, with the counts and centres the histogram
// would give (memory in n, not in bins).
ErrorCode SparseBinnedModes(const double* x, int32_t n, double lo, double hi, int32_t bins, double* modes,
                            int32_t* modeCount) {
  ScratchBuffer<int32_t> index(n);
  if (!index.ok()) return ErrOutOfMemory;
  const stats::EqualWidthBins binning(lo, hi, bins);
  int32_t m = 0;
  for (int32_t i = 0; i < n; ++i)
    if (std::isfinite(x[i])) index[m++] = binning.Index(x[i]);
  std::sort(index.data(), index.data() + m);
  int32_t best = 0, count = 0;
  for (int32_t start = 0; start < m;) {
    int32_t end = start + 1;
    while (end < m && index[end] == index[start]) ++end;
    if (end - start > best) best = end - start, count = 0;
    if (end - start == best) modes[count++] = binning.Centre(index[start]);
    start = end;
  }
  *modeCount = best > 1 ? count : 0;
  return 0;
}

ErrorCode BinnedModes(const double* x, int32_t n, int32_t bins, double* modes, int32_t* modeCount) {
  double lo, hi;
  stats::FiniteMinMax(x, n, &lo, &hi);
  if (std::isfinite(hi) && std::fabs(hi) * kPivotEpsilon >= std::fabs(hi - lo)) {
    modes[0] = hi;
    *modeCount = 1;
    return 0;
  }
  if (bins > n) return SparseBinnedModes(x, n, lo, hi, bins, modes, modeCount);
  ScratchBuffer<double> centres(bins);
  ScratchBuffer<int32_t> counts(bins);
  if (!centres.ok() || !counts.ok()) return ErrOutOfMemory;
  if (ErrorCode e = Histogram(x, n, centres.data(), counts.data(), bins)) return e;
  int32_t best = *std::max_element(counts.data(), counts.data() + bins);
  int32_t count = 0;
  if (best > 1)
    for (int32_t i = 0; i < bins && count < n; ++i)
      if (counts[i] == best) modes[count++] = centres[i];
  *modeCount = count;
  return 0;
}

}  // namespace

ErrorCode Mean(const double* x, int32_t n, double* result) {
  if (n <= 0) return ErrCountNotPositive;
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) sum += x[i];
  *result = sum / n;
  return 0;
}

ErrorCode Median(const double* x, int32_t n, double* result) {
  if (n <= 0) return ErrCountNotPositive;
  ScratchBuffer<double> copy(n);
  if (!copy.ok()) return ErrOutOfMemory;
  double* v = copy.data();
  std::copy(x, x + n, v);
  if (std::any_of(v, v + n, [](double d) { return std::isnan(d); })) {
    *result = kNaN;
    return ErrNaNResult;
  }
  // Selection gives the same middle values as a full sort.
  double* mid = v + n / 2;
  std::nth_element(v, mid, v + n);
  if (n % 2 == 1) {
    *result = *mid;
  } else {
    double below = *std::max_element(v, mid);
    double m = (below + *mid) / 2;
    *result = std::isinf(m) && std::isfinite(below) && std::isfinite(*mid) ? below / 2 + *mid / 2 : m;
  }
  return 0;
}

ErrorCode Mode(const double* x, int32_t n, int32_t bins, double* modes, int32_t* modeCount) {
  if (n <= 0) return ErrCountNotPositive;
  *modeCount = 0;
  if (n == 1) return 0;
  return bins < 1 ? ExactModes(x, n, modes, modeCount) : BinnedModes(x, n, bins, modes, modeCount);
}

ErrorCode MomentAboutMean(const double* x, int32_t n, int32_t order, double* result) {
  if (n <= 0) return ErrCountNotPositive;
  if (order <= 0) return ErrOrderNotPositive;
  double mean;
  Mean(x, n, &mean);
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += RepeatedPower(x[i] - mean, order);
  *result = sum / n;
  return 0;
}

ErrorCode MeanSquaredError(const double* x, int32_t n, const double* y, int32_t m, double* result) {
  if (n <= 0 || m <= 0) return ErrCountNotPositive;
  int32_t count = std::min(n, m);
  double sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    double d = x[i] - y[i];
    sum += d * d;
  }
  *result = sum / count;
  return n != m ? WarnLengthsDiffer : 0;
}

ErrorCode RootMeanSquare(const double* x, int32_t n, double* result) {
  if (n <= 0) return ErrCountNotPositive;
  // In range, the single rounding of sqrt(sum/n); otherwise the rescaled norm.
  double meanSquare = stats::SumOfScaledSquares(x, n, 1.0) / n;
  if (meanSquare >= std::numeric_limits<double>::min() && meanSquare <= std::numeric_limits<double>::max())
    *result = std::sqrt(meanSquare);
  else
    *result = stats::EuclideanNorm(x, n) / std::sqrt(double(n));
  return 0;
}

}  // namespace anakit
