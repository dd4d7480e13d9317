// Polynomials: roots by damped Newton iteration, evaluation, root polishing.
// Coefficients are in ascending powers: a[k] multiplies x^k.
#pragma once

#include <complex>
#include <cstdint>

#include "anakit/anakit.h"

namespace anakit {

using Complex = std::complex<double>;

// All roots of a complex polynomial of n coefficients, one at a time by a damped
// Newton iteration started near the origin, each divided out before the next; the
// last two from the quadratic formula. roots holds n-1 values and may be the
// coefficient array itself; entries past the degree (zero leading coefficients) are
// NaN. maxFailures bounds the consecutive failed searches for one root (negative
// counts as 0).
ANAKIT_EXPORT ErrorCode PolynomialRootsNewton(const Complex* coefficients, int32_t n, int32_t maxFailures,
                                              Complex* roots);

// out[i] = P(x[i]) with powers by repeated multiplication; out may be x or null (in place).
ANAKIT_EXPORT ErrorCode PolynomialEvaluate(const double* x, int32_t n, const double* c, int32_t m, double* out);
ANAKIT_EXPORT ErrorCode PolynomialEvaluate2D(const double* x, int32_t rows, int32_t cols, const double* c, int32_t m,
                                             double* out);

// A real root refined from start by a safeguarded Newton iteration: at most maxIter
// steps, stopping when the step relative to the estimate falls below tol or |P| has
// not improved for five steps.
ANAKIT_EXPORT ErrorCode RealNewtonRoot(const double* c, int32_t m, double start, int32_t maxIter, double tol,
                                       double* root);

// Refines nr real starting values (results first, imaginary part 0) and nc complex
// ones (complex Newton with the same stopping rules); roots holds nr + nc values.
// WarnEmptyPolynomial when m < 1.
ANAKIT_EXPORT ErrorCode PolishPolynomialRoots(const double* c, int32_t m, const double* realStarts, int32_t nr,
                                              int32_t maxIter, double tol, const Complex* complexStarts, int32_t nc,
                                              int32_t maxIterC, double tolC, Complex* roots, int32_t* rootCount);

// ---- Roots with their multiplicities ------------------------------------------
// The distinct roots of the polynomial of n coefficients (ascending powers) and
// their multiplicities: the multiplicity structure from repeated approximate GCDs of
// p and p' (Sylvester rank deficiency, Gauss-Newton), then, with refine = 1, the
// distinct roots refined by weighted Gauss-Newton with the multiplicities fixed.
// When that refinement does not converge, the companion-matrix eigenvalues grouped by
// exact equality are returned instead. roots and refinedRoots hold n values,
// multiplicities n. Zero roots come last as one entry.
//   refine = 0: roots (rootCount) in stage order with one multiplicity each;
//               refinedCount = 0.
//   refine = 1: roots (rootCount) by decreasing modulus, unrefined; refinedRoots
//               (refinedCount) refined in the same order, multiplicities one per
//               refined root. After the fallback refinedRoots holds the eigenvalue
//               roots, so refinedCount may differ from rootCount.
// A tolerance that is not positive means 1e-10. Errors: ErrCountNotPositive (n < 1),
// ErrNaNInput (NaN or infinite coefficient), ErrPolynomialZero (all zero),
// ErrOrderNotPositive (only the constant term is non-zero), ErrArrayTooLarge (a degree
// above 200 once zero highest and lowest coefficients are set aside).
ANAKIT_EXPORT ErrorCode PolynomialRootsComplex(const Complex* coefficients, int32_t n, int32_t refine,
                                               double tolerance, Complex* roots, int32_t* rootCount,
                                               Complex* refinedRoots, int32_t* multiplicities,
                                               int32_t* refinedCount);
// The same for real coefficients: polynomial arithmetic stays real, roots are complex.
ANAKIT_EXPORT ErrorCode PolynomialRootsReal(const double* coefficients, int32_t n, int32_t refine, double tolerance,
                                            Complex* roots, int32_t* rootCount, Complex* refinedRoots,
                                            int32_t* multiplicities, int32_t* refinedCount);

}  // namespace anakit
