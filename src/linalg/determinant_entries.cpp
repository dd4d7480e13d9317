// Host entries of the determinant, condition number, rank and definiteness test.
#include "anakit/anakit.h"
#include "anakit/linalg_decompositions.hpp"
#include "host/wrapper.hpp"
#include "linalg/entry_checks.hpp"

using namespace anakit;
using linalg::CheckSquare;

namespace {
// These entries return their code as well as writing it to the status.
constexpr host::Policy kCodeAlsoReturned{.result = host::EntryResult::Status};

// Rejects empty arrays but lets rectangular ones through, for the operations that don't need a
// square matrix.
ErrorCode CheckSizes(int32_t rows, int32_t cols) { return rows <= 0 || cols <= 0 ? ErrCountNotPositive : 0; }

// Overloads on the element type, so that RankEntry can serve real and complex input with one body.
ErrorCode RankOf(const double* a, int32_t m, int32_t n, double tol, int32_t* r) { return MatrixRank(a, m, n, tol, r); }
ErrorCode RankOf(const Complex* a, int32_t m, int32_t n, double tol, int32_t* r) {
  return MatrixRankComplex(a, m, n, tol, r);
}
ErrorCode PositiveDefiniteOf(const double* a, int32_t n, int32_t* r) { return IsPositiveDefinite(a, n, r); }
ErrorCode PositiveDefiniteOf(const Complex* a, int32_t n, int32_t* r) { return IsPositiveDefiniteComplex(a, n, r); }

// Shared body of the two rank entries. T selects both the array type requested from the host and,
// through the data pointer, the RankOf overload.
template <class T>
int32_t RankEntry(ArrayHandle a, const double* tolerance, int32_t* rank, int32_t* status) {
  return host::WithStatusPointer(status, kCodeAlsoReturned, [&](host::Call& call) {
    // The -1 matches what Rank leaves in its output on failure.
    int32_t* r = call.IntOut(rank, -1);
    double tol = call.Read(tolerance);
    auto m = call.Input2D<T>(a);
    if (ErrorCode e = CheckSizes(m.rows(), m.cols()); e != 0) return e;
    return RankOf(m.data(), m.rows(), m.cols(), tol, r);
  });
}

// Same pattern as RankEntry, but the matrix has to be square; after that check the row count alone
// serves as the order.
template <class T>
int32_t PositiveDefiniteEntry(ArrayHandle a, int32_t* result, int32_t* status) {
  return host::WithStatusPointer(status, kCodeAlsoReturned, [&](host::Call& call) {
    int32_t* r = call.IntOut(result, 0);
    auto m = call.Input2D<T>(a);
    if (ErrorCode e = CheckSquare(m.rows(), m.cols()); e != 0) return e;
    return PositiveDefiniteOf(m.data(), m.rows(), r);
  });
}
}  // namespace

extern "C" {

ANAKIT_EXPORT int32_t DeterminantH(ArrayHandle a, const int32_t* type, double* det, int32_t* status) {
  return host::WithStatusPointer(status, kCodeAlsoReturned, [&](host::Call& call) {
    double* d = call.ScalarOut(det);
    // The type is passed on unchecked; Determinant rejects unknown values with ErrInvalidOption.
    int32_t kind = call.Read(type);
    auto m = call.Input2D<double>(a);
    if (ErrorCode e = CheckSquare(m.rows(), m.cols()); e != 0) return e;
    return Determinant(m.data(), m.rows(), kind, d);
  });
}

ANAKIT_EXPORT int32_t DeterminantComplexH(ArrayHandle a, const int32_t* type, AnakitComplex* det, int32_t* status) {
  return host::WithStatusPointer(status, kCodeAlsoReturned, [&](host::Call& call) {
    // The two parts are claimed as separate scalars. The null test keeps the code from forming a
    // member address from a null det.
    double* re = call.ScalarOut(det != nullptr ? &det->re : nullptr);
    double* im = call.ScalarOut(det != nullptr ? &det->im : nullptr);
    int32_t kind = call.Read(type);
    auto m = call.Input2D<Complex>(a);
    if (ErrorCode e = CheckSquare(m.rows(), m.cols()); e != 0) return e;
    Complex d;
    // The parts are copied out whatever the code says, so a matrix that fails the Cholesky test
    // delivers 0 together with ErrNotPositiveDefinite. A failed square check returns earlier and
    // skips the copy.
    ErrorCode e = DeterminantComplex(m.data(), m.rows(), kind, &d);
    *re = d.real();
    *im = d.imag();
    return e;
  });
}

ANAKIT_EXPORT int32_t ConditionNumberH(ArrayHandle a, const int32_t* type, double* result, int32_t* status) {
  return host::WithStatusPointer(status, kCodeAlsoReturned, [&](host::Call& call) {
    double* r = call.ScalarOut(result);
    int32_t kind = call.Read(type);
    auto m = call.Input2D<double>(a);
    // Squareness isn't required here because it depends on the type: a 3 x 2 matrix is valid for
    // the two-norm, while Condition answers ErrMatrixNotSquare for the other norms.
    if (ErrorCode e = CheckSizes(m.rows(), m.cols()); e != 0) return e;
    return ConditionNumber(m.data(), m.rows(), m.cols(), kind, r);
  });
}

ANAKIT_EXPORT int32_t ConditionNumberComplexH(ArrayHandle a, const int32_t* type, double* result, int32_t* status) {
  return host::WithStatusPointer(status, kCodeAlsoReturned, [&](host::Call& call) {
    double* r = call.ScalarOut(result);
    int32_t kind = call.Read(type);
    auto m = call.Input2D<Complex>(a);
    if (ErrorCode e = CheckSizes(m.rows(), m.cols()); e != 0) return e;
    // The size test has already passed, so what ConditionNumberComplex can still reject is a
    // non-finite value, then the type, then a shape that doesn't suit the norm.
    return ConditionNumberComplex(m.data(), m.rows(), m.cols(), kind, r);
  });
}

// Functions with C linkage can't be overloaded, so each element type needs its own exported name
// over the shared template.
ANAKIT_EXPORT int32_t MatrixRankH(ArrayHandle a, const double* tolerance, int32_t* rank, int32_t* status) {
  return RankEntry<double>(a, tolerance, rank, status);
}

// The answer goes to result, while the return value is the error code; a caller must not read the
// returned 0 as "not definite".
ANAKIT_EXPORT int32_t IsPositiveDefiniteH(ArrayHandle a, int32_t* result, int32_t* status) {
  return PositiveDefiniteEntry<double>(a, result, status);
}

// ---- Complex matrix entries ----
ANAKIT_EXPORT int32_t MatrixRankComplexH(ArrayHandle a, const double* tolerance, int32_t* rank, int32_t* status) {
  return RankEntry<Complex>(a, tolerance, rank, status);
}

// Definiteness here means Hermitian: the diagonal must be real and mirrored elements must be
// conjugates, so a complex symmetric matrix with nonzero imaginary parts off the diagonal gives 0.
ANAKIT_EXPORT int32_t IsPositiveDefiniteComplexH(ArrayHandle a, int32_t* result, int32_t* status) {
  return PositiveDefiniteEntry<Complex>(a, result, status);
}

}  // extern "C"
