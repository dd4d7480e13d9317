// Host entries of the linear-system routines: check order (the last failing check
// decides), in-place results, emptied outputs on failure, warnings passed on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/linalg.hpp"
#include "linalg_fixtures.hpp"
#include "support/host_array.hpp"

using namespace anakit;
using namespace anakit::test;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();

void ExpectNear(const RVec& got, const RVec& want, double tol, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " [" << i << "]";
}
}  // namespace

TEST(LuEntries, FactorInvertAndSolve) {
  const RVec a = {0, 2, 1, 1, 1, 0, 3, 0, 1};  // inverse [[-1, 2, 1], [1, 3, -1], [3, -6, 2]] / 5
  HostArray<double> lu(3, 3, a);
  HostArray<int32_t> pivots;
  int32_t sign = 9, status = 1;
  EXPECT_EQ(LuDecompositionH(lu, pivots, &sign, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pivots.values(), (std::vector<int32_t>{2, 2, 2}));
  EXPECT_EQ(sign, 0);

  HostArray<double> lu2(3, 3, lu.values()), b(RVec{1, 2, 3});
  HostArray<int32_t> piv(pivots.values());
  LuSolveH(lu, piv, b, &status);
  EXPECT_EQ(status, 0);
  ExpectNear(b.values(), {1.2, 0.8, -0.6}, 1e-15, "x");  // inv(A) (1, 2, 3)
  LuInverseH(lu2, piv, &status);
  EXPECT_EQ(status, 0);
  ExpectNear(lu2.values(), {-0.2, 0.4, 0.2, 0.2, 0.6, -0.2, 0.6, -1.2, 0.4}, 1e-15, "inverse");

  // A pivot far outside the matrix is refused, not followed.
  HostArray<int32_t> wild(std::vector<int32_t>{20000000, 1, 2});
  HostArray<double> lu3(3, 3, lu.values()), b3(RVec{1, 2, 3});
  LuInverseH(lu3, wild, &status);
  EXPECT_EQ(status, ErrIndexOutOfRange);
  EXPECT_EQ(lu3.count(), 0);
  LuSolveH(lu, wild, b3, &status);
  EXPECT_EQ(status, ErrIndexOutOfRange);
  EXPECT_EQ(b3.count(), 0);

  HostArray<int32_t> shortPiv(std::vector<int32_t>{0, 1});
  HostArray<double> b4(RVec{1, 2});
  LuSolveH(lu, shortPiv, b4, &status);
  EXPECT_EQ(status, ErrSizeMismatch);
  HostArray<double> notSquare(2, 3, {1, 2, 3, 4, 5, 6});
  LuInverseH(notSquare, piv, &status);
  EXPECT_EQ(status, ErrSizeMismatch) << "the later failing check decides";
  EXPECT_EQ(notSquare.count(), 0);
}

TEST(LuEntries, SingularFactorIsPassedOnWithTheResults) {
  HostArray<double> a(2, 2, {1, 2, 2, 4});
  HostArray<int32_t> pivots;
  int32_t sign = 0, status = 0;
  EXPECT_EQ(LuDecompositionH(a, pivots, &sign, &status), 0);
  EXPECT_EQ(status, WarnSingularFactor);
  EXPECT_EQ(a.count(), 4);
  EXPECT_EQ(pivots.values(), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(sign, 1);
  HostArray<double> wide(1, 2, {1, 2});
  LuDecompositionH(wide, pivots, &sign, &status);
  EXPECT_EQ(status, ErrMatrixNotSquare);
  EXPECT_EQ(wide.count(), 0);
  EXPECT_EQ(pivots.count(), 0);
}

TEST(LuEntries, ResizeFailureAfterTheFactorizationLeavesNoSign) {
  // [[0, 1], [1, 0]] has an odd permutation. Resize 1 (the pivots) fails before the
  // factorization, resize 2 (A at repack) after it has set the sign.
  for (int k = 1; k <= 2; ++k) {
    HostArray<double> a(2, 2, {0, 1, 1, 0});
    HostArray<int32_t> pivots;
    int32_t sign = 7, status = 0;
    AnakitHostFailResizeAt(k);
    LuDecompositionH(a, pivots, &sign, &status);
    AnakitHostFailResizeAt(0);
    EXPECT_EQ(status, ErrOutOfMemory) << k;
    EXPECT_EQ(sign, 0) << k;
    EXPECT_EQ(a.count(), 0) << k;
    EXPECT_EQ(pivots.count(), 0) << k;
  }
}

TEST(InverseEntries, InPlaceRealAndComplex) {
  HostArray<double> a(2, 2, {4, 7, 2, 6});
  int32_t status = 1;
  MatrixInverseH(a, &status);
  EXPECT_EQ(status, 0);
  ExpectNear(a.values(), {0.6, -0.7, -0.2, 0.4}, 1e-15, "inverse");
  HostArray<double> singular(2, 2, {1, 2, 2, 4});
  MatrixInverseH(singular, &status);
  EXPECT_EQ(status, ErrMatrixSingular);
  EXPECT_EQ(singular.count(), 0);

  // inv([[i, 0], [1, 2]]) = [[-i, 0], [i/2, 1/2]].
  HostArray<Complex> z(2, 2, {{0, 1}, {0, 0}, {1, 0}, {2, 0}});
  MatrixInverseComplexH(z, &status);
  EXPECT_EQ(status, 0);
  CVec zi = z.values();
  EXPECT_NEAR(std::abs(zi[0] - Complex(0, -1)), 0, 1e-15);
  EXPECT_NEAR(std::abs(zi[2] - Complex(0, 0.5)), 0, 1e-15);

  // Hermitian [[2, i], [-i, 2]] with junk below the diagonal: inverse [[2, -i], [i, 2]]/3.
  HostArray<Complex> h(2, 2, {{2, 0}, {0, 1}, {99, 99}, {2, 0}});
  SpdInverseComplexH(h, &status);
  EXPECT_EQ(status, 0);
  CVec hi = h.values();
  EXPECT_NEAR(std::abs(hi[1] - Complex(0, -1.0 / 3)), 0, 1e-15);
  EXPECT_NEAR(std::abs(hi[2] - Complex(0, 1.0 / 3)), 0, 1e-15);
  HostArray<double> spd(2, 2, {2, 1, -50, 2});
  SpdInverseH(spd, &status);
  EXPECT_EQ(status, 0);
  ExpectNear(spd.values(), {2.0 / 3, -1.0 / 3, -1.0 / 3, 2.0 / 3}, 1e-15, "spd inverse");

  int32_t upper = 1;
  HostArray<double> t(2, 2, {2, 1, 77, 4});
  TriangularInverseH(t, &upper, &status);
  EXPECT_EQ(status, 0);
  ExpectNear(t.values(), {0.5, -0.125, 77, 0.25}, 1e-15, "triangular inverse");
  upper = 2;
  HostArray<Complex> zt(1, 1, {{2, 0}});
  TriangularInverseComplexH(zt, &upper, &status);
  EXPECT_EQ(status, ErrInvalidOption);
  EXPECT_EQ(zt.count(), 0);
}

TEST(CholeskyEntries, ReturnsTheStatusToo) {
  HostArray<double> a(2, 2, {4, 2, 2, 3});
  int32_t status = 1;
  EXPECT_EQ(CholeskyFactorH(a, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a.values(), (RVec{2, 1, 0, std::sqrt(2.0)}));
  HostArray<double> indefinite(2, 2, {1, 2, 2, 1}), wide(1, 2, {1, 2}), empty(0, 0, {});
  EXPECT_EQ(CholeskyFactorH(indefinite, &status), ErrNotPositiveDefinite);
  EXPECT_EQ(status, ErrNotPositiveDefinite);
  EXPECT_EQ(indefinite.count(), 0);
  EXPECT_EQ(CholeskyFactorH(wide, &status), ErrMatrixNotSquare);
  EXPECT_EQ(CholeskyFactorH(empty, &status), ErrCountNotPositive);
  HostArray<Complex> h(2, 2, {{4, 0}, {0, 2}, {5, 5}, {3, 0}});  // R = [[2, i], [0, sqrt 2]]
  EXPECT_EQ(CholeskyFactorComplexH(h, &status), 0);
  CVec r = h.values();
  EXPECT_NEAR(std::abs(r[1] - Complex(0, 1)), 0, 1e-15);
  EXPECT_EQ(r[2], Complex(0, 0));
  EXPECT_NEAR(std::abs(r[3] - std::sqrt(2.0)), 0, 1e-15);
}

TEST(PackedEntries, FactorInverseSolveAndTheLengthChecks) {
  // A = [[4, 2], [2, 5]] lower packed (4, 2, 5): L = [[2, 0], [1, 2]].
  HostArray<double> p(RVec{4, 2, 5});
  int32_t status = 1;
  PackedCholeskyFactorH(p, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p.values(), (RVec{2, 1, 2}));
  HostArray<double> b(RVec{6, 7});  // A (1, 1)
  PackedCholeskySolveH(p, b, &status);
  EXPECT_EQ(status, 0);
  ExpectNear(b.values(), {1, 1}, 1e-15, "packed solve");
  HostArray<double> shortB(RVec{1});
  PackedCholeskySolveH(p, shortB, &status);
  EXPECT_EQ(status, ErrSizeMismatch);
  EXPECT_EQ(shortB.count(), 0);
  PackedCholeskyInverseH(p, &status);
  EXPECT_EQ(status, 0);
  ExpectNear(p.values(), {5.0 / 16, -2.0 / 16, 4.0 / 16}, 1e-15, "packed inverse");

  HostArray<double> five(RVec{1, 2, 3, 4, 5}), empty;
  PackedCholeskyFactorH(five, &status);
  EXPECT_EQ(status, ErrMatrixNotSquare);
  EXPECT_EQ(five.count(), 0);
  PackedCholeskyInverseH(empty, &status);
  EXPECT_EQ(status, ErrCountNotPositive);
  HostArray<Complex> zp(CVec{{1, 0}, {2, 0}, {1, 0}});
  PackedCholeskyFactorComplexH(zp, &status);
  EXPECT_EQ(status, ErrMatrixSingular);
  HostArray<Complex> zf(CVec{{2, 0}, {0, 1}, {2, 0}}), zb(CVec{{2, 0}, {0, 3}});
  PackedCholeskySolveComplexH(zf, zb, &status);  // L = [[2, 0], [i, 2]], A = [[4, -2i], [2i, 5]]
  EXPECT_EQ(status, 0);
  CVec x = zb.values(), want = {Complex(4, 0) * x[0] + Complex(0, -2) * x[1], Complex(0, 2) * x[0] + 5.0 * x[1]};
  EXPECT_NEAR(std::abs(want[0] - Complex(2, 0)), 0, 1e-15);
  EXPECT_NEAR(std::abs(want[1] - Complex(0, 3)), 0, 1e-15);
  HostArray<Complex> zinv(CVec{{2, 0}, {0, 1}, {2, 0}});
  PackedCholeskyInverseComplexH(zinv, &status);
  EXPECT_EQ(status, 0);
}

TEST(TriangularEntries, PackedPairsAndTheFullForm) {
  HostArray<double> upperPacked(RVec{2, 1, 4}), b(RVec{4, 8});  // [[2, 1], [0, 4]]
  AnakitPackedMatrix pair{upperPacked, 1};
  int32_t status = 1;
  TriangularPackedSolveH(&pair, b, &status);
  EXPECT_EQ(status, 0);
  ExpectNear(b.values(), {1, 2}, 1e-15, "packed solve");
  PackedTriangularInverseH(&pair, &status);
  EXPECT_EQ(status, 0);
  ExpectNear(upperPacked.values(), {0.5, -0.125, 0.25}, 1e-15, "packed inverse");
  HostArray<double> b3(RVec{1, 2, 3});
  TriangularPackedSolveH(&pair, b3, &status);
  EXPECT_EQ(status, ErrSizeMismatch);
  EXPECT_EQ(b3.count(), 0);
  pair.type = 5;
  HostArray<double> b2(RVec{1, 2});
  TriangularPackedSolveH(&pair, b2, &status);
  EXPECT_EQ(status, ErrInvalidOption);

  HostArray<double> a(2, 2, {2, 1, -9, 4}), bm(2, 2, {4, 1, 8, 2}), x;
  EXPECT_EQ(TriangularSolveH(a, 1, bm, x), 0);
  EXPECT_EQ(x.dim(0), 2);
  EXPECT_EQ(x.dim(1), 2);
  ExpectNear(x.values(), {1, 0.25, 2, 0.5}, 1e-15, "full triangular solve");
  EXPECT_EQ(TriangularSolveH(a, 0, bm, x), 0);
  ExpectNear(x.values(), {2, 0.5, 6.5, 1.625}, 1e-15, "lower triangle");
  HostArray<double> wide(2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(TriangularSolveH(wide, 2, bm, x), ErrInvalidOption) << "the later failing check decides";
  EXPECT_EQ(x.count(), 0);
  HostArray<double> oneRow(1, 2, {1, 2});
  EXPECT_EQ(TriangularSolveH(a, 1, oneRow, x), ErrSizeMismatch);
}

TEST(SolveEntries, LinearAndSpd) {
  HostArray<double> a(2, 2, {4, 1, 2, 3}), b(RVec{9, 13}), x;
  int32_t status = 1;
  LinearSolveH(a, b, x, &status);
  EXPECT_EQ(status, 0);
  ExpectNear(x.values(), {1.4, 3.4}, 1e-15, "linear solve");
  HostArray<double> shortB(RVec{1});
  LinearSolveH(a, shortB, x, &status);
  EXPECT_EQ(status, ErrSizeMismatch);
  EXPECT_EQ(x.count(), 0);
  HostArray<double> bm(2, 1, {9, 13}), xm;
  EXPECT_EQ(LinearSolveMatrixH(a, bm, xm), 0);
  EXPECT_EQ(xm.dim(1), 1);
  ExpectNear(xm.values(), {1.4, 3.4}, 1e-15, "matrix solve");
  HostArray<double> singular(2, 2, {1, 2, 2, 4});
  EXPECT_EQ(LinearSolveMatrixH(singular, bm, xm), ErrMatrixSingular);
  EXPECT_EQ(xm.count(), 0);

  HostArray<Complex> za(2, 2, {{0, 1}, {0, 0}, {1, 0}, {2, 0}}), zb(CVec{{0, 1}, {3, 0}}), zx;
  LinearSolveComplexH(za, zb, zx, &status);
  EXPECT_EQ(status, 0);
  CVec zxv = zx.values();  // i x0 = i, x0 + 2 x1 = 3
  EXPECT_NEAR(std::abs(zxv[0] - 1.0), 0, 1e-15);
  EXPECT_NEAR(std::abs(zxv[1] - 1.0), 0, 1e-15);
  HostArray<Complex> zbm(2, 1, {{0, 1}, {3, 0}}), zxm;
  EXPECT_EQ(LinearSolveMatrixComplexH(za, zbm, zxm), 0);
  EXPECT_EQ(zxm.values(), zxv);

  // SPD [[4, 2], [2, 3]] with junk in the unused triangle.
  HostArray<double> spdUpper(2, 2, {4, 2, -70, 3}), spdLower(2, 2, {4, 70, 2, 3}), rhs(RVec{6, 5});
  SpdSolveVectorH(spdUpper, rhs, x, &status);
  EXPECT_EQ(status, 0);
  ExpectNear(x.values(), {1, 1}, 1e-15, "spd vector");
  HostArray<double> rhsM(2, 1, {6, 5});
  EXPECT_EQ(SpdSolveH(spdLower, 0, rhsM, xm), 0);
  ExpectNear(xm.values(), {1, 1}, 1e-15, "spd lower");
  EXPECT_EQ(SpdSolveH(spdLower, 3, rhsM, xm), ErrInvalidOption);
  HostArray<double> withNaN(2, 2, {4, kNaN, 2, 3});
  EXPECT_EQ(SpdSolveH(withNaN, 1, rhsM, xm), ErrNotFinite);

  // Hermitian [[2, i], [-i, 2]] x = (2 + i, 2 - i) has x = (1, 1); junk below.
  HostArray<Complex> h(2, 2, {{2, 0}, {0, 1}, {50, -50}, {2, 0}}), hb(CVec{{2, 1}, {2, -1}}), hx;
  SpdSolveVectorComplexH(h, hb, hx, &status);
  EXPECT_EQ(status, 0);
  for (const Complex& v : hx.values()) EXPECT_NEAR(std::abs(v - 1.0), 0, 1e-15);
  HostArray<Complex> hbm(2, 1, {{2, 1}, {2, -1}}), hxm;
  EXPECT_EQ(SpdSolveComplexH(h, 1, hbm, hxm), 0);
  for (const Complex& v : hxm.values()) EXPECT_NEAR(std::abs(v - 1.0), 0, 1e-15);
}

TEST(BandEntries, ChecksAndSolves) {
  // Tridiagonal 3 x 3 with 4 on the diagonal and 1 off it: A (1, 1, 1) = (5, 6, 5).
  const RVec band = {0, 1, 1, 4, 4, 4, 1, 1, 0};
  HostArray<double> ab(3, 3, band), b(RVec{5, 6, 5});
  EXPECT_EQ(BandSolveVectorH(ab, b, 1, 1), 0);
  ExpectNear(b.values(), {1, 1, 1}, 1e-15, "band vector");
  HostArray<double> bm(3, 2, {5, 10, 6, 12, 5, 10});
  EXPECT_EQ(BandSolveH(ab, bm, 1, 1), 0);
  ExpectNear(bm.values(), {1, 2, 1, 2, 1, 2}, 1e-15, "band matrix");

  HostArray<double> b2(RVec{1, 2});
  EXPECT_EQ(BandSolveVectorH(ab, b2, 2, 1), ErrMatrixSizeMismatch) << "the later failing check decides";
  EXPECT_EQ(b2.count(), 0);
  HostArray<double> b3(RVec{1, 2, 3});
  EXPECT_EQ(BandSolveVectorH(ab, b3, 2, 1), ErrSizeOutOfRange);
  HostArray<double> noColumns(3, 0, {});
  EXPECT_EQ(BandSolveH(ab, noColumns, 1, 1), ErrSizeOutOfRange);
  HostArray<Complex> zab(3, 3, {0, 1, 1, 4, 4, 4, 1, 1, 0}), zb(CVec{{5, 5}, {6, 6}, {5, 5}});
  EXPECT_EQ(BandSolveVectorComplexH(zab, zb, 1, 1), 0);
  for (const Complex& v : zb.values()) EXPECT_NEAR(std::abs(v - Complex(1, 1)), 0, 1e-15);
  HostArray<Complex> zbm(3, 1, {{5, 5}, {6, 6}, {5, 5}});
  EXPECT_EQ(BandSolveComplexH(zab, zbm, 1, 1), 0);
  for (const Complex& v : zbm.values()) EXPECT_NEAR(std::abs(v - Complex(1, 1)), 0, 1e-15);
}

TEST(LeastSquaresEntries, WarningsAndShapes) {
  // Rank 1: columns equal. Minimum-norm solution of [1 1; 2 2] x = (1, 2) is (0.5, 0.5).
  HostArray<double> a(2, 2, {1, 1, 2, 2}), b(2, 1, {1, 2}), x;
  EXPECT_EQ(LeastSquaresH(a, b, x), WarnRankDeficient);
  EXPECT_EQ(x.dim(0), 2);
  ExpectNear(x.values(), {0.5, 0.5}, 1e-15, "X kept with the warning");
  HostArray<double> bv(RVec{1, 2}), xv;
  int32_t status = 1;
  LeastSquaresVectorH(a, bv, xv, &status);
  EXPECT_EQ(status, 0) << "the vector entry reports success";
  ExpectNear(xv.values(), {0.5, 0.5}, 1e-15, "x");
  HostArray<double> b3(RVec{1, 2, 3});
  LeastSquaresVectorH(a, b3, xv, &status);
  EXPECT_EQ(status, ErrSizeMismatch);
  EXPECT_EQ(xv.count(), 0);
  HostArray<double> b31(3, 1, {1, 2, 3});
  EXPECT_EQ(LeastSquaresH(a, b31, x), ErrSizeMismatch);
  EXPECT_EQ(x.count(), 0);

  // Tall complex: x = i fits (i, 2i, 3i) = (1, 2, 3) x exactly.
  HostArray<Complex> za(3, 1, {{1, 0}, {2, 0}, {3, 0}}), zb(3, 1, {{0, 1}, {0, 2}, {0, 3}}), zx;
  EXPECT_EQ(LeastSquaresComplexH(za, zb, zx), 0);
  ASSERT_EQ(zx.count(), 1);
  EXPECT_NEAR(std::abs(zx.values()[0] - Complex(0, 1)), 0, 1e-15);
  HostArray<Complex> zNaN(3, 1, {{1, 0}, {kNaN, 0}, {3, 0}});
  EXPECT_EQ(LeastSquaresComplexH(zNaN, zb, zx), ErrNotFinite);
}

TEST(PseudoInverseEntry, ReplacesAByItsTransposeShapedInverse) {
  HostArray<double> a(2, 3, {1, 0, 0, 0, 2, 0});
  double tolerance = -1;
  int32_t status = 1;
  PseudoInverseH(a, &tolerance, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a.dim(0), 3);
  EXPECT_EQ(a.dim(1), 2);
  ExpectNear(a.values(), {1, 0, 0, 0.5, 0, 0}, 1e-15, "pinv");
  HostArray<double> empty(0, 2, {});
  PseudoInverseH(empty, &tolerance, &status);
  EXPECT_EQ(status, ErrCountNotPositive);
}

TEST(LinalgEntries, HostBlocksThatMoveOnResize) {
  AnakitHostSetMoveOnResize(1);
  HostArray<double> a(2, 3, {1, 0, 0, 0, 2, 0}), lu(2, 2, {4, 3, 6, 3});
  HostArray<int32_t> pivots;
  double tolerance = -1;
  int32_t status = 1, sign = 0;
  PseudoInverseH(a, &tolerance, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a.values(), (RVec{1, 0, 0, 0.5, 0, 0}));
  LuDecompositionH(lu, pivots, &sign, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pivots.values(), (std::vector<int32_t>{1, 1}));
  ExpectNear(lu.values(), {6, 3, 4.0 / 6, 1}, 1e-15, "LU");
  AnakitHostSetMoveOnResize(0);
}
