// Host entries of the LU, inverse, Cholesky, triangular, linear, band and
// least-squares routines.
#include "anakit/anakit.h"
#include "anakit/linalg.hpp"
#include "host/scratch.hpp"
#include "host/wrapper.hpp"
#include "linalg/dense.hpp"
#include "linalg/entry_checks.hpp"

using namespace anakit;
using linalg::CheckPacked;
using linalg::CheckSquare;
using linalg::kReturnedKeepingWarnings;
using linalg::kStatusEntry;
using linalg::kStatusEntryKeepingWarnings;

namespace {
// An in-place entry on a square matrix: core(a, n).
template <class T, class Core>
int32_t SquareInPlace(ArrayHandle a, int32_t* status, Core core) {
  return host::WithStatusPointer(status, kStatusEntry, [&](host::Call& call) {
    auto m = call.InOut2D<T>(a);
    // The core receives a single dimension, so m.rows() can stand for both only once the matrix is
    // known to be square.
    if (ErrorCode e = CheckSquare(m.rows(), m.cols()); e != 0) return e;
    return core(m.data(), m.rows());
  });
}

// A square matrix entry whose checks are "not square, else n < 1" and which
// returns the code both ways: the Cholesky factor R of A = R^H R.
template <class T, class Core>
int32_t CholeskyEntry(ArrayHandle a, int32_t* status, Core core) {
  constexpr host::Policy kBoth{.result = host::EntryResult::Status};
  return host::WithStatusPointer(status, kBoth, [&](host::Call& call) {
    auto m = call.InOut2D<T>(a);
    // Squareness is tested first, so a 0 x 3 array reports ErrMatrixNotSquare and only a 0 x 0
    // array gets as far as ErrCountNotPositive.
    if (m.rows() != m.cols()) return ErrMatrixNotSquare;
    if (m.rows() < 1) return ErrCountNotPositive;
    return core(m.data(), m.rows(), 1);
  });
}

// An in-place entry on a packed array: core(p, n).
template <class T, class Core>
int32_t PackedInPlace(ArrayHandle packed, int32_t* status, Core core) {
  return host::WithStatusPointer(status, kStatusEntry, [&](host::Call& call) {
    auto p = call.InOut<T>(packed);
    int32_t n = 0;
    // The order is not passed in but derived from the length: a packed triangle of order n holds
    // n(n+1)/2 elements, so 6 elements mean n = 3.
    if (ErrorCode e = CheckPacked(p.size(), &n); e != 0) return e;
    return core(p.data(), n);
  });
}

// A packed matrix with a right-hand side replaced by the solution: core(p, b, n).
template <class T, class Core>
int32_t PackedSolveEntry(ArrayHandle packed, ArrayHandle b, int32_t* status, Core core) {
  return host::WithStatusPointer(status, kStatusEntry, [&](host::Call& call) {
    auto x = call.InOut<T>(b);
    auto p = call.Input<T>(packed);
    int32_t n = 0;
    // The error is held back instead of returned at once, so a right-hand side of the wrong length
    // overrides it: when both checks fail, the caller sees ErrSizeMismatch.
    ErrorCode e = CheckPacked(p.size(), &n);
    if (x.size() != n) e = ErrSizeMismatch;
    if (e != 0) return e;
    return core(p.data(), x.data(), n);
  });
}

// Square A (n x n) and a right-hand side b of length n into x: core(a, n, b, x).
template <class T, class Core>
int32_t VectorSolveEntry(ArrayHandle a, ArrayHandle b, ArrayHandle x, int32_t* status, const host::Policy& policy,
                         Core core) {
  return host::WithStatusPointer(status, policy, [&](host::Call& call) {
    auto out = call.Output<T>(x);
    auto m = call.Input2D<T>(a);
    auto v = call.Input<T>(b);
    // Each failing check overwrites the one before, so the last failure decides the code. A 0 x 3
    // matrix with a b of length 3 fails all three tests and reports ErrSizeMismatch; a 2 x 3
    // matrix with a b of length 2 reports ErrMatrixNotSquare. Reordering these lines changes what
    // callers see.
    ErrorCode e = 0;
    if (m.rows() < 1 || m.cols() < 1 || v.size() < 1) e = ErrCountNotPositive;
    if (m.rows() != m.cols()) e = ErrMatrixNotSquare;
    if (m.rows() != v.size()) e = ErrSizeMismatch;
    if (e != 0) return e;
    // x gets its length only after the checks have passed, and its data pointer is taken after the
    // resize.
    out.Resize(m.rows());
    return core(m.data(), m.rows(), v.data(), out.data());
  });
}

// Square A and B (n x m) into X (n x m): core(a, n, b, m, x). A triangle flag, when
// the entry has one, is checked last. B is an aligned copy the core may overwrite.
template <class T, class Core>
int32_t MatrixSolveEntry(ArrayHandle a, ArrayHandle b, ArrayHandle x, const int32_t* upper, Core core) {
  return host::Returned([&](host::Call& call) {
    auto out = call.Output2D<T>(x);
    auto m = call.Input2D<T>(a);
    auto r = call.Input2D<T>(b);
    // As in VectorSolveEntry the last failing check wins: a 2 x 3 matrix A with a two-row B and a
    // flag of 5 reports ErrInvalidOption, not ErrMatrixNotSquare.
    ErrorCode e = 0;
    if (m.rows() < 1 || m.cols() < 1 || r.rows() < 1 || r.cols() < 1) e = ErrCountNotPositive;
    if (m.rows() != m.cols()) e = ErrMatrixNotSquare;
    if (m.rows() != r.rows()) e = ErrSizeMismatch;
    // A null upper marks an entry without a triangle flag. For the others this test guarantees
    // that the core runs only with 0 or 1.
    if (upper != nullptr && *upper != 0 && *upper != 1) e = ErrInvalidOption;
    if (e != 0) return e;
    // A is square with as many rows as B, so X takes exactly the shape of B.
    out.Resize(r.rows(), r.cols());
    return core(m.data(), m.rows(), r.data(), r.cols(), out.data());
  });
}

// Band matrix (kl+ku+1) x n with B (n x m) replaced by the solution; m = 0 means
// a vector right-hand side.
template <class T>
int32_t BandEntry(ArrayHandle band, ArrayHandle b, int32_t kl, int32_t ku, bool vector) {
  return host::Returned(kReturnedKeepingWarnings, [&](host::Call& call) {
    // Both forms of the right-hand side are reduced to n, cols and x, so the checks and the solve
    // below are shared. x is used after the view v or r has gone out of scope, so the data behind
    // it must outlive that view.
    int32_t n, cols;
    T* x;
    if (vector) {
      auto v = call.InOut<T>(b);
      // A vector is solved as a matrix with one column.
      n = v.size(), cols = 1, x = v.data();
    } else {
      auto r = call.InOut2D<T>(b);
      n = r.rows(), cols = r.cols(), x = r.data();
    }
    auto m = call.Input2D<T>(band);
    ErrorCode e = 0;
    // The sum is taken in 64 bits so that large kl and ku cannot overflow it. With kl = 1 and ku =
    // 2 the band array must have 4 rows: one superdiagonal row per ku, the diagonal, and one row
    // per kl.
    if (int64_t(m.rows()) != int64_t(kl) + ku + 1 || cols < 1) e = ErrSizeOutOfRange;
    if (m.cols() != n) e = ErrMatrixSizeMismatch;
    if (e != 0) return e;
    // The branch is chosen at compile time because BandSolve and BandSolveComplex take different
    // pointer types, and only the matching call would compile for a given T.
    if constexpr (std::is_same_v<T, Complex>)
      return BandSolveComplex(m.data(), n, kl, ku, x, cols);
    else
      return BandSolve(m.data(), n, kl, ku, x, cols);
  });
}

// A (m x n), B (m x p) into X (n x p).
template <class T, class Core>
int32_t LeastSquaresEntry(ArrayHandle a, ArrayHandle b, ArrayHandle x, Core core) {
  return host::Returned(kReturnedKeepingWarnings, [&](host::Call& call) {
    auto out = call.Output2D<T>(x);
    auto m = call.Input2D<T>(a);
    auto r = call.Input2D<T>(b);
    ErrorCode e = 0;
    if (m.rows() < 1 || m.cols() < 1 || r.rows() < 1 || r.cols() < 1) e = ErrCountNotPositive;
    // A and B describe the same m equations, so their row counts must agree; this mismatch takes
    // precedence over an empty dimension.
    if (m.rows() != r.rows()) e = ErrSizeMismatch;
    if (e != 0) return e;
    // X has one row per unknown and one column per right-hand side: A of 5 x 2 with B of 5 x 3
    // gives X of 2 x 3.
    out.Resize(m.cols(), r.cols());
    // WarnRankDeficient from the core is passed on unchanged here, whereas LeastSquaresVectorEntry
    // turns it into 0.
    return core(m.data(), m.rows(), m.cols(), r.data(), r.cols(), out.data());
  });
}

// Complex twins by overload, so one entry body serves both element types.
ErrorCode LuDecompositionOf(double* a, int32_t n, int32_t* p, int32_t* s) { return LuDecomposition(a, n, p, s); }
ErrorCode LuDecompositionOf(Complex* a, int32_t n, int32_t* p, int32_t* s) {
  return LuDecompositionComplex(a, n, p, s);
}
// No separate output is passed, so the inverse takes the place of the factors in lu.
ErrorCode LuInverseOf(double* lu, const int32_t* p, int32_t n) { return LuInverse(lu, p, n, nullptr); }
ErrorCode LuInverseOf(Complex* lu, const int32_t* p, int32_t n) { return LuInverseComplex(lu, p, n, nullptr); }
// The solution replaces b, matching the in-out right-hand side of LuSolveEntry.
ErrorCode LuSolveOf(const double* lu, const int32_t* p, double* b, int32_t n) {
  return LuSolve(lu, p, b, n, nullptr);
}
ErrorCode LuSolveOf(const Complex* lu, const int32_t* p, Complex* b, int32_t n) {
  return LuSolveComplex(lu, p, b, n, nullptr);
}
ErrorCode PackOf(const double* a, int32_t n, int32_t t, double* p) { return PackMatrix(a, n, t, p); }
ErrorCode PackOf(const Complex* a, int32_t n, int32_t t, Complex* p) { return PackMatrixComplex(a, n, t, p); }
// b and x may be the same array: TriangularPackedSolveEntry passes one pointer for both, while
// TriangularSolveEntry passes two.
ErrorCode TriangularPackedSolveOf(const double* p, int32_t n, double* b, int32_t m, int32_t upper, double* x) {
  return TriangularPackedSolve(p, n, b, m, upper, x);
}
ErrorCode TriangularPackedSolveOf(const Complex* p, int32_t n, Complex* b, int32_t m, int32_t upper, Complex* x) {
  return TriangularPackedSolveComplex(p, n, b, m, upper, x);
}
ErrorCode PackedTriangularInverseOf(double* p, int32_t n, int32_t upper) {
  return PackedTriangularInverse(p, n, upper, nullptr);
}
ErrorCode PackedTriangularInverseOf(Complex* p, int32_t n, int32_t upper) {
  return PackedTriangularInverseComplex(p, n, upper, nullptr);
}

// Leaves the factors in a and the row interchanges in pivots, the pair that LuInverseEntry and
// LuSolveEntry take as input. The core writes through s, so the sign set to zero at the start
// survives an early return.
template <class T>
int32_t LuDecompositionEntry(ArrayHandle a, ArrayHandle pivots, int32_t* sign, int32_t* status) {
  return host::WithStatusPointer(status, kStatusEntryKeepingWarnings, [&](host::Call& call) {
    // No permutation on failure, also when the repack fails after the core.
    int32_t* s = call.IntOut(sign, 0);
    *s = 0;
    auto p = call.Output<int32_t>(pivots);
    auto m = call.InOut2D<T>(a);
    if (ErrorCode e = CheckSquare(m.rows(), m.cols()); e != 0) return e;
    // One pivot per row; the resize has to come before p.data() is handed to the core.
    p.Resize(m.rows());
    return LuDecompositionOf(m.data(), m.rows(), p.data(), s);
  });
}

template <class T>
int32_t LuInverseEntry(ArrayHandle lu, ArrayHandle pivots, int32_t* status) {
  return host::WithStatusPointer(status, kStatusEntry, [&](host::Call& call) {
    auto m = call.InOut2D<T>(lu);
    auto p = call.Input<int32_t>(pivots);
    // Too few or too many pivots override a shape error: 3 x 4 factors with 2 pivots report
    // ErrSizeMismatch.
    ErrorCode e = CheckSquare(m.rows(), m.cols());
    if (p.size() != m.rows()) e = ErrSizeMismatch;
    if (e != 0) return e;
    return LuInverseOf(m.data(), p.data(), m.rows());
  });
}

// Solves one system from existing factors, which are only read, and overwrites b with the
// solution. The pivots must come from the same decomposition as lu, since only their number is
// checked.
template <class T>
int32_t LuSolveEntry(ArrayHandle lu, ArrayHandle pivots, ArrayHandle b, int32_t* status) {
  return host::WithStatusPointer(status, kStatusEntry, [&](host::Call& call) {
    auto x = call.InOut<T>(b);
    auto m = call.Input2D<T>(lu);
    auto p = call.Input<int32_t>(pivots);
    ErrorCode e = CheckSquare(m.rows(), m.cols());
    if (p.size() != m.rows()) e = ErrSizeMismatch;
    // The same code serves for a wrong b and for wrong pivots, so the caller cannot tell from it
    // which of the two was at fault.
    if (x.size() != m.rows()) e = ErrSizeMismatch;
    if (e != 0) return e;
    return LuSolveOf(m.data(), p.data(), x.data(), m.rows());
  });
}

template <class T>
int32_t TriangularPackedSolveEntry(const AnakitPackedMatrix* packed, ArrayHandle b, int32_t* status) {
  // A null descriptor is not dereferenced: it turns into the flag -1, which names neither
  // triangle, and a null values handle for the wrapped call to deal with.
  const int32_t upper = packed != nullptr ? packed->type : -1;
  // The order comes from PackedSolveEntry; here the right-hand side is one column and x serves as
  // both input and output.
  return PackedSolveEntry<T>(packed != nullptr ? packed->values : nullptr, b, status,
                             [&](const T* p, T* x, int32_t n) { return TriangularPackedSolveOf(p, n, x, 1, upper, x); });
}

template <class T>
int32_t TriangularSolveEntry(ArrayHandle a, int32_t upper, ArrayHandle b, ArrayHandle x) {
  // Passing &upper makes MatrixSolveEntry check the flag before this lambda runs, so the packing
  // below sees only 0 or 1.
  return MatrixSolveEntry<T>(a, b, x, &upper, [&](const T* m, int32_t n, T* r, int32_t k, T* o) {
    // The product is formed in 64 bits: for n = 50000, n(n+1) is 2,500,050,000 and no longer fits
    // in 32 bits, though half of it would. For n = 3 the buffer holds 6 elements.
    linalg::LapackBuffer<T> packed(int64_t(n) * (int64_t(n) + 1) / 2);
    if (!packed.ok()) return ErrOutOfMemory;
    // The solve works on a packed copy of the triangle selected by upper, so A itself is left
    // unchanged.
    if (ErrorCode e = PackOf(m, n, upper, packed.data()); e != 0) return e;
    return TriangularPackedSolveOf(packed.data(), n, r, k, upper, o);
  });
}

// Inverts the triangle within its own packed storage; the inverse of a triangular matrix has the
// same shape, so the length of the array does not change.
template <class T>
int32_t PackedTriangularInverseEntry(const AnakitPackedMatrix* packed, int32_t* status) {
  // Same treatment of a null descriptor as in TriangularPackedSolveEntry.
  const int32_t upper = packed != nullptr ? packed->type : -1;
  return PackedInPlace<T>(packed != nullptr ? packed->values : nullptr, status,
                          [&](T* p, int32_t n) { return PackedTriangularInverseOf(p, n, upper); });
}

// These overloads let LeastSquaresVectorEntry and PseudoInverseEntry call one name for both
// element types.
ErrorCode LeastSquaresVectorOf(const double* a, int32_t m, int32_t n, const double* b, double* x) {
  return LeastSquaresVector(a, m, n, b, x);
}
ErrorCode LeastSquaresVectorOf(const Complex* a, int32_t m, int32_t n, const Complex* b, Complex* x) {
  return LeastSquaresVectorComplex(a, m, n, b, x);
}
ErrorCode PseudoInverseOf(double* a, int32_t m, int32_t n, double tol, double* out) {
  return PseudoInverse(a, m, n, tol, out);
}
ErrorCode PseudoInverseOf(Complex* a, int32_t m, int32_t n, double tol, Complex* out) {
  return PseudoInverseComplex(a, m, n, tol, out);
}

template <class T>
int32_t LeastSquaresVectorEntry(ArrayHandle a, ArrayHandle b, ArrayHandle x, int32_t* status) {
  return host::WithStatusPointer(status, kStatusEntry, [&](host::Call& call) {
    auto out = call.Output<T>(x);
    auto m = call.Input2D<T>(a);
    auto v = call.Input<T>(b);
    // The length mismatch is tested last and so wins over an empty array: a 3 x 2 matrix with an
    // empty b reports ErrSizeMismatch.
    ErrorCode e = 0;
    if (m.rows() < 1 || m.cols() < 1 || v.size() < 1) e = ErrCountNotPositive;
    if (m.rows() != v.size()) e = ErrSizeMismatch;
    if (e != 0) return e;
    // The solution has one element per column of A, so a 5 x 2 matrix gives an x of length 2 from
    // a b of length 5.
    out.Resize(m.cols());
    e = LeastSquaresVectorOf(m.data(), m.rows(), m.cols(), v.data(), out.data());
    // A rank-deficient matrix still has a minimum-norm solution, already stored in x, so this
    // entry reports it as success. Other codes pass through.
    return e == WarnRankDeficient ? 0 : e;
  });
}

template <class T>
int32_t PseudoInverseEntry(ArrayHandle a, const double* tolerance, int32_t* status) {
  return host::WithStatusPointer(status, kStatusEntry, [&](host::Call& call) {
    // The same handle is opened as output and as input because the result replaces the matrix with
    // one of transposed shape, which an in-out view of fixed size could not hold.
    auto out = call.Output2D<T>(a);
    auto m = call.Input2D<T>(a);
    // A negative or NaN tolerance selects the default, machine epsilon times the largest singular
    // value times the larger dimension, computed in the core.
    double tol = call.Read(tolerance);
    if (m.rows() < 1 || m.cols() < 1) return ErrCountNotPositive;
    // The pseudo-inverse of an m x n matrix is n x m, so a 3 x 2 input becomes a 2 x 3 result.
    out.Resize(m.cols(), m.rows());
    return PseudoInverseOf(m.data(), m.rows(), m.cols(), tol, out.data());
  });
}
}  // namespace

extern "C" {

// Templates cannot have C linkage, so each element type gets its own exported function that only
// fixes T. Callers keep the factors and pivots together for LuInverseH and LuSolveH.
ANAKIT_EXPORT int32_t LuDecompositionH(ArrayHandle a, ArrayHandle pivots, int32_t* sign, int32_t* status) {
  return LuDecompositionEntry<double>(a, pivots, sign, status);
}

ANAKIT_EXPORT int32_t LuInverseH(ArrayHandle lu, ArrayHandle pivots, int32_t* status) {
  return LuInverseEntry<double>(lu, pivots, status);
}

ANAKIT_EXPORT int32_t LuSolveH(ArrayHandle lu, ArrayHandle pivots, ArrayHandle b, int32_t* status) {
  return LuSolveEntry<double>(lu, pivots, b, status);
}

// The lambda adapts the core to the (data, n) call of SquareInPlace; with null as output the
// inverse replaces the input matrix.
ANAKIT_EXPORT int32_t MatrixInverseH(ArrayHandle a, int32_t* status) {
  return SquareInPlace<double>(a, status, [](double* m, int32_t n) { return MatrixInverse(m, n, nullptr); });
}

ANAKIT_EXPORT int32_t MatrixInverseComplexH(ArrayHandle a, int32_t* status) {
  return SquareInPlace<Complex>(a, status, [](Complex* m, int32_t n) { return MatrixInverseComplex(m, n, nullptr); });
}

ANAKIT_EXPORT int32_t SpdInverseH(ArrayHandle a, int32_t* status) {
  return SquareInPlace<double>(a, status, [](double* m, int32_t n) { return SpdInverse(m, n, nullptr); });
}

ANAKIT_EXPORT int32_t SpdInverseComplexH(ArrayHandle a, int32_t* status) {
  return SquareInPlace<Complex>(a, status, [](Complex* m, int32_t n) { return SpdInverseComplex(m, n, nullptr); });
}

ANAKIT_EXPORT int32_t TriangularInverseH(ArrayHandle a, const int32_t* upper, int32_t* status) {
  return SquareInPlace<double>(a, status, [&](double* m, int32_t n) {
    // The flag arrives by pointer and may be null, which becomes ErrInvalidOption. This runs after
    // the square check, so a non-square matrix is reported first whatever the flag.
    return upper != nullptr ? TriangularInverse(m, n, *upper, nullptr) : ErrInvalidOption;
  });
}

ANAKIT_EXPORT int32_t TriangularInverseComplexH(ArrayHandle a, const int32_t* upper, int32_t* status) {
  return SquareInPlace<Complex>(a, status, [&](Complex* m, int32_t n) {
    return upper != nullptr ? TriangularInverseComplex(m, n, *upper, nullptr) : ErrInvalidOption;
  });
}

ANAKIT_EXPORT int32_t CholeskyFactorH(ArrayHandle a, int32_t* status) {
  // CholeskyFactor can be passed by name because CholeskyEntry supplies its third argument itself.
  return CholeskyEntry<double>(a, status, CholeskyFactor);
}

ANAKIT_EXPORT int32_t CholeskyFactorComplexH(ArrayHandle a, int32_t* status) {
  return CholeskyEntry<Complex>(a, status, CholeskyFactorComplex);
}

ANAKIT_EXPORT int32_t PackedCholeskyFactorH(ArrayHandle packed, int32_t* status) {
  return PackedInPlace<double>(packed, status,
                               [](double* p, int32_t n) { return PackedCholeskyFactor(p, n, nullptr); });
}

ANAKIT_EXPORT int32_t PackedCholeskyFactorComplexH(ArrayHandle packed, int32_t* status) {
  return PackedInPlace<Complex>(packed, status,
                                [](Complex* p, int32_t n) { return PackedCholeskyFactorComplex(p, n, nullptr); });
}

ANAKIT_EXPORT int32_t PackedCholeskyInverseH(ArrayHandle factor, int32_t* status) {
  // No lambda is needed here: this core takes just the packed data and n, exactly what
  // PackedInPlace passes.
  return PackedInPlace<double>(factor, status, PackedCholeskyInverse);
}

ANAKIT_EXPORT int32_t PackedCholeskyInverseComplexH(ArrayHandle factor, int32_t* status) {
  return PackedInPlace<Complex>(factor, status, PackedCholeskyInverseComplex);
}

ANAKIT_EXPORT int32_t PackedCholeskySolveH(ArrayHandle factor, ArrayHandle b, int32_t* status) {
  // The factor is read-only, and the null output leaves the solution in x, which is the caller's
  // b.
  return PackedSolveEntry<double>(factor, b, status, [](const double* p, double* x, int32_t n) {
    return PackedCholeskySolve(p, x, n, nullptr);
  });
}

ANAKIT_EXPORT int32_t PackedCholeskySolveComplexH(ArrayHandle factor, ArrayHandle b, int32_t* status) {
  return PackedSolveEntry<Complex>(factor, b, status, [](const Complex* p, Complex* x, int32_t n) {
    return PackedCholeskySolveComplex(p, x, n, nullptr);
  });
}

ANAKIT_EXPORT int32_t TriangularPackedSolveH(const AnakitPackedMatrix* packed, ArrayHandle b, int32_t* status) {
  return TriangularPackedSolveEntry<double>(packed, b, status);
}

ANAKIT_EXPORT int32_t TriangularSolveH(ArrayHandle a, int32_t upper, ArrayHandle b, ArrayHandle x) {
  return TriangularSolveEntry<double>(a, upper, b, x);
}

ANAKIT_EXPORT int32_t PackedTriangularInverseH(const AnakitPackedMatrix* packed, int32_t* status) {
  return PackedTriangularInverseEntry<double>(packed, status);
}

ANAKIT_EXPORT int32_t LinearSolveH(ArrayHandle a, ArrayHandle b, ArrayHandle x, int32_t* status) {
  // LinearSolve already has the argument order of VectorSolveEntry, so it is passed directly; the
  // solution goes to the separate array x.
  return VectorSolveEntry<double>(a, b, x, status, kStatusEntry, LinearSolve);
}

ANAKIT_EXPORT int32_t LinearSolveComplexH(ArrayHandle a, ArrayHandle b, ArrayHandle x, int32_t* status) {
  return VectorSolveEntry<Complex>(a, b, x, status, kStatusEntry, LinearSolveComplex);
}

ANAKIT_EXPORT int32_t LinearSolveMatrixH(ArrayHandle a, ArrayHandle b, ArrayHandle x) {
  // A general matrix has no triangle to choose, so the null flag pointer skips that check.
  return MatrixSolveEntry<double>(a, b, x, nullptr, LinearSolveMatrix);
}

ANAKIT_EXPORT int32_t LinearSolveMatrixComplexH(ArrayHandle a, ArrayHandle b, ArrayHandle x) {
  return MatrixSolveEntry<Complex>(a, b, x, nullptr, LinearSolveMatrixComplex);
}

ANAKIT_EXPORT int32_t SpdSolveVectorH(ArrayHandle a, ArrayHandle b, ArrayHandle x, int32_t* status) {
  return VectorSolveEntry<double>(a, b, x, status, kStatusEntry,
                                  [](const double* m, int32_t n, double* v, double* o) {
                                    // This entry has no triangle parameter; a constant 1 stands
                                    // where SpdSolveH passes its upper.
                                    return SpdSolveVector(m, n, 1, v, o);
                                  });
}

ANAKIT_EXPORT int32_t SpdSolveVectorComplexH(ArrayHandle a, ArrayHandle b, ArrayHandle x, int32_t* status) {
  return VectorSolveEntry<Complex>(a, b, x, status, kStatusEntry,
                                   [](const Complex* m, int32_t n, Complex* v, Complex* o) {
                                     return SpdSolveVectorComplex(m, n, 1, v, o);
                                   });
}

ANAKIT_EXPORT int32_t SpdSolveH(ArrayHandle a, int32_t upper, ArrayHandle b, ArrayHandle x) {
  // upper is used twice: by address for the check in MatrixSolveEntry, and captured for the core,
  // which therefore sees only a valid flag.
  return MatrixSolveEntry<double>(a, b, x, &upper, [&](const double* m, int32_t n, double* r, int32_t k, double* o) {
    return SpdSolve(m, n, upper, r, k, o);
  });
}

ANAKIT_EXPORT int32_t SpdSolveComplexH(ArrayHandle a, int32_t upper, ArrayHandle b, ArrayHandle x) {
  return MatrixSolveEntry<Complex>(a, b, x, &upper,
                                   [&](const Complex* m, int32_t n, Complex* r, int32_t k, Complex* o) {
                                     return SpdSolveComplex(m, n, upper, r, k, o);
                                   });
}

ANAKIT_EXPORT int32_t BandSolveVectorH(ArrayHandle band, ArrayHandle b, int32_t kl, int32_t ku) {
  // The last argument states the rank of b: true opens it as a vector, false as a matrix with one
  // right-hand side per column. The solution replaces b in both cases.
  return BandEntry<double>(band, b, kl, ku, true);
}

ANAKIT_EXPORT int32_t BandSolveVectorComplexH(ArrayHandle band, ArrayHandle b, int32_t kl, int32_t ku) {
  return BandEntry<Complex>(band, b, kl, ku, true);
}

ANAKIT_EXPORT int32_t BandSolveH(ArrayHandle band, ArrayHandle b, int32_t kl, int32_t ku) {
  return BandEntry<double>(band, b, kl, ku, false);
}

ANAKIT_EXPORT int32_t BandSolveComplexH(ArrayHandle band, ArrayHandle b, int32_t kl, int32_t ku) {
  return BandEntry<Complex>(band, b, kl, ku, false);
}

ANAKIT_EXPORT int32_t LeastSquaresH(ArrayHandle a, ArrayHandle b, ArrayHandle x) {
  // Returns the code directly, without a status pointer, so a caller can see the rank warning next
  // to a usable X.
  return LeastSquaresEntry<double>(a, b, x, LeastSquares);
}

ANAKIT_EXPORT int32_t LeastSquaresComplexH(ArrayHandle a, ArrayHandle b, ArrayHandle x) {
  return LeastSquaresEntry<Complex>(a, b, x, LeastSquaresComplex);
}

ANAKIT_EXPORT int32_t LeastSquaresVectorH(ArrayHandle a, ArrayHandle b, ArrayHandle x, int32_t* status) {
  return LeastSquaresVectorEntry<double>(a, b, x, status);
}

ANAKIT_EXPORT int32_t PseudoInverseH(ArrayHandle a, const double* tolerance, int32_t* status) {
  // On success a holds the pseudo-inverse, with its rows and columns exchanged relative to the
  // input.
  return PseudoInverseEntry<double>(a, tolerance, status);
}

// ---- Complex matrix entries ----
ANAKIT_EXPORT int32_t LuDecompositionComplexH(ArrayHandle a, ArrayHandle pivots, int32_t* sign, int32_t* status) {
  return LuDecompositionEntry<Complex>(a, pivots, sign, status);
}

ANAKIT_EXPORT int32_t LuInverseComplexH(ArrayHandle lu, ArrayHandle pivots, int32_t* status) {
  return LuInverseEntry<Complex>(lu, pivots, status);
}

ANAKIT_EXPORT int32_t LuSolveComplexH(ArrayHandle lu, ArrayHandle pivots, ArrayHandle b, int32_t* status) {
  return LuSolveEntry<Complex>(lu, pivots, b, status);
}

// A triangle flag other than 0 or 1 is refused before the sizes are looked at.
ANAKIT_EXPORT int32_t TriangularPackedSolveComplexH(const AnakitPackedMatrix* packed, ArrayHandle b, int32_t* status) {
  // A null descriptor skips this branch and is handled by the shared entry. TriangularPackedSolveH
  // has no such early test, so there a bad flag together with a wrong size reports the size error.
  if (packed != nullptr && packed->type != 0 && packed->type != 1)
    return host::WithStatusPointer(status, kStatusEntry, [&](host::Call& call) {
      // b is still opened, as on the regular path, although its contents are not used.
      call.InOut<Complex>(b);
      return ErrInvalidOption;
    });
  return TriangularPackedSolveEntry<Complex>(packed, b, status);
}

ANAKIT_EXPORT int32_t TriangularSolveComplexH(ArrayHandle a, int32_t upper, ArrayHandle b, ArrayHandle x) {
  return TriangularSolveEntry<Complex>(a, upper, b, x);
}

ANAKIT_EXPORT int32_t PackedTriangularInverseComplexH(const AnakitPackedMatrix* packed, int32_t* status) {
  return PackedTriangularInverseEntry<Complex>(packed, status);
}

ANAKIT_EXPORT int32_t LeastSquaresVectorComplexH(ArrayHandle a, ArrayHandle b, ArrayHandle x, int32_t* status) {
  return LeastSquaresVectorEntry<Complex>(a, b, x, status);
}

ANAKIT_EXPORT int32_t PseudoInverseComplexH(ArrayHandle a, const double* tolerance, int32_t* status) {
  return PseudoInverseEntry<Complex>(a, tolerance, status);
}

}  // extern "C"
