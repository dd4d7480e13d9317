// Host entries of the roots with multiplicities. On failure the coefficient handle
// is emptied along with the outputs.
#include "anakit/anakit.h"
#include "anakit/polynomial.hpp"
#include "host/wrapper.hpp"

using namespace anakit;

namespace {

// A host that refuses a resize sees its own result code again.
constexpr host::Policy kPassResizeError{.resizeError = host::ResizeError::PassThrough};

// T sets both the element type read from the coefficients and the type code registered for
// emptying them, so core has to take coefficients of that same type.
template <class T, class Core>
int32_t RootsEntry(ArrayHandle coefficients, int32_t refine, double tolerance, ArrayHandle roots,
                   ArrayHandle refinedRoots, ArrayHandle multiplicities, Core core) {
  return host::Returned(kPassResizeError, [&](host::Call& call) {
    auto outRoots = call.Output<Complex>(roots);
    auto outRefined = call.Output<Complex>(refinedRoots);
    auto outMultiplicities = call.Output<int32_t>(multiplicities);
    // Registered before the count check, so it is already in place when that check returns early.
    call.EmptyOnFailure(coefficients, host::TypeCodeOf<T>(), 1);
    auto a = call.Input<T>(coefficients);
    if (a.size() < 1) return ErrCountNotPositive;
    // Any nonzero refine, such as -1 or 7, reaches core as 1.
    const int32_t flag = refine != 0 ? 1 : 0;
    // n coefficients give at most n - 1 roots, so n slots suffice: 4 coefficients make a cubic
    // with up to 3 roots.
    outRoots.Reserve(a.size());
    outRefined.Reserve(a.size());
    outMultiplicities.Reserve(a.size());
    // Zero stands as the count if core returns without setting it.
    int32_t rootCount = 0, refinedCount = 0;
    ErrorCode e = core(a.data(), a.size(), flag, tolerance, outRoots.data(), &rootCount, outRefined.data(),
                       outMultiplicities.data(), &refinedCount);
    outRoots.SetCount(rootCount);
    outRefined.SetCount(refinedCount);
    // Multiplicities pair with the refined roots when refining, otherwise with the plain ones:
    // counts of 5 and 2 give 2 or 5 entries.
    outMultiplicities.SetCount(flag ? refinedCount : rootCount);
    return e;
  });
}

}  // namespace

extern "C" {

ANAKIT_EXPORT int32_t PolynomialRootsComplexH(ArrayHandle coefficients, int32_t refine, double tolerance,
                                              ArrayHandle roots, ArrayHandle refinedRoots,
                                              ArrayHandle multiplicities) {
  return RootsEntry<Complex>(coefficients, refine, tolerance, roots, refinedRoots, multiplicities,
                             PolynomialRootsComplex);
}

// Real coefficients still need complex outputs, as x^2 + 1 has the roots i and -i.
ANAKIT_EXPORT int32_t PolynomialRootsRealH(ArrayHandle coefficients, int32_t refine, double tolerance,
                                           ArrayHandle roots, ArrayHandle refinedRoots, ArrayHandle multiplicities) {
  return RootsEntry<double>(coefficients, refine, tolerance, roots, refinedRoots, multiplicities,
                            PolynomialRootsReal);
}

}  // extern "C"
