// Summaries shared by the statistics routines and their users elsewhere.
#pragma once

#include <cstdint>

namespace anakit::stats {

// Mean, corrected by a second pass so that it is accurate to rounding.
double MeanOf(const double* x, int64_t n);

// Mean and standard deviation dividing by n (the population deviation).
void MeanAndDeviation(const double* x, int64_t n, double* mean, double* deviation);

// Smallest and largest values, NaN ignored; both NaN when every value is NaN.
void MinMax(const double* x, int64_t n, double* min, double* max);

// Smallest and largest finite values (first finite sample as start); both NaN
// when there is none.
void FiniteMinMax(const double* x, int64_t n, double* min, double* max);

// Sum of (x[i]/scale)^2 (scale 1: no division), in interleaved partial sums.
double SumOfScaledSquares(const double* x, int64_t n, double scale);

// Largest |x[i]|, from 0.
double LargestMagnitude(const double* x, int64_t n);

// sqrt(sum x^2), rescaled by the largest magnitude when the plain sum of squares
// would overflow or underflow.
double EuclideanNorm(const double* x, int64_t n);

// The equal-width binning of Histogram: bins of width (hi - lo)/bins from the finite
// lo to the finite hi > lo, the maximum in the last bin, centres at the middles.
struct EqualWidthBins {
  EqualWidthBins(double lo, double hi, int32_t bins);
  // The bin of a finite value, clamped to the bins.
  int32_t Index(double v) const {
    const double t = (v * scale - origin) * perUnit;
    if (!(t >= 0)) return 0;  // NaN: the minimum times the infinite perUnit of a subnormal span
    if (t >= bins) return last;
    const int32_t b = int32_t(t);
    return b > last ? last : b;
  }
  double Centre(int32_t b) const { return (origin + (b + 0.5) * width) / scale; }

  int32_t bins, last;
  double scale;  // 1/2 when the data span more than the largest double
  double origin, width, perUnit;
};

// True when s is a normal double: a sum of squares that lost neither range nor precision.
bool InNormalRange(double s);

}  // namespace anakit::stats
