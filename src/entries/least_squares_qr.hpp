// Small dense weighted least squares by Householder QR, shared by every fit of this
// subsystem. Design matrices here have few columns (at most a few dozen) and many
// rows, so the factorization works on one column-major copy without a library call.
#pragma once

#include <cstdint>

#include "anakit/anakit.h"

namespace anakit::fit {

// Minimizes sum_i w_i (sum_j a[i*p+j] c_j - y_i)^2 over c (a row-major n x p, w null
// for unit weights, every w_i >= 0). Columns are equilibrated before the
// factorization. covariance (p x p, optional) receives (A^T W A)^-1. A column that
// is numerically dependent on the others gives ErrMatrixSingular.
ErrorCode WeightedLeastSquares(const double* a, int32_t n, int32_t p, const double* y, const double* w, double* coef,
                               double* covariance);

// Householder QR of the column-major m x k matrix q in place: on return the upper
// triangle holds R, the columns below it the reflectors, tau their scales. With
// rankFactor > 0 it stops at the first column j whose |R(j,j)| is not above
// rankFactor times the largest diagonal so far and returns j (a dependent column);
// otherwise it returns min(k, m).
int32_t HouseholderQr(double* q, int32_t m, int32_t k, double* tau, double rankFactor = 0);
// Applies Q^T of HouseholderQr to the column-major m x cols matrix b.
void ApplyQt(const double* q, int32_t m, int32_t k, const double* tau, double* b, int32_t cols);
// Applies Q (m x m) to the column-major m x cols matrix b.
void ApplyQ(const double* q, int32_t m, int32_t k, const double* tau, double* b, int32_t cols);

}  // namespace anakit::fit
