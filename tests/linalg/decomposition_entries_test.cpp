// Host entries of the eigenvalue, decomposition, determinant, condition and rank
// routines: output shapes, in-place results, check order, emptied outputs and
// failure values of scalars.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "anakit/anakit.h"
#include "decomposition_fixtures.hpp"
#include "support/host_array.hpp"

using namespace anakit;
using namespace anakit::test;

namespace {
template <class T>
std::vector<int32_t> Dims(const HostArray<T>& h) {
  return {h.dim(0), h.dim(1)};
}
using D = std::vector<int32_t>;
}  // namespace

TEST(EigenEntries, StandardProblemsShapesAndInPlaceVectors) {
  int32_t status = 1, one = 1, zero = 0;
  HostArray<double> rot(2, 2, {0, -1, 1, 0});
  HostArray<Complex> values, vecs;
  EigenvaluesH(rot, &one, values, vecs, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(values.count(), 2);
  EXPECT_EQ(Dims(vecs), (D{2, 2}));
  EigenvaluesH(rot, &zero, values, vecs, &status);
  EXPECT_EQ(Dims(vecs), (D{0, 0}));
  HostArray<double> rect(2, 3, {1, 2, 3, 4, 5, 6});
  EigenvaluesH(rect, &one, values, vecs, &status);
  EXPECT_EQ(status, ErrMatrixNotSquare);
  EXPECT_EQ(values.count(), 0);

  const RVec s = {2, 99, 1, 3};  // lower triangle read: [[2, 1], [1, 3]]
  HostArray<double> a(2, 2, s), w;
  SymmetricEigenH(a, &one, w, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(Dims(a), (D{2, 2}));
  RVec v = a.values(), lambda = w.values();
  for (int j = 0; j < 2; ++j) {
    EXPECT_NEAR(2 * v[j] + 1 * v[2 + j], lambda[j] * v[j], 1e-15);
    EXPECT_NEAR(1 * v[j] + 3 * v[2 + j], lambda[j] * v[2 + j], 1e-15);
  }
  HostArray<double> a0(2, 2, s);
  SymmetricEigenH(a0, &zero, w, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Dims(a0), (D{0, 0}));
  EXPECT_EQ(w.values(), lambda);

  HostArray<Complex> h(2, 2, {2, 99, Complex(0, 1), 2}), zw;
  int32_t hermitian = 1;
  EigenvaluesComplexH(h, &hermitian, &one, zw, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Dims(h), (D{2, 2}));
  EXPECT_NEAR(zw.values()[0].real(), 1, 1e-15);
  EXPECT_NEAR(zw.values()[1].real(), 3, 1e-15);
  HostArray<Complex> h0(2, 2, {2, 99, Complex(0, 1), 2});
  EigenvaluesComplexH(h0, &hermitian, &zero, zw, &status);
  EXPECT_EQ(Dims(h0), (D{0, 0}));
  int32_t badType = 2;
  EigenvaluesComplexH(h0, &badType, &zero, zw, &status);
  EXPECT_EQ(status, ErrCountNotPositive) << "the emptied matrix";
}

TEST(EigenEntries, GeneralizedEigenvaluesDividedByBeta) {
  // B = diag(2, 4): lambda = diag(A) / diag(B) for triangular A.
  HostArray<double> a(2, 2, {1, 5, 0, 3}), b(2, 2, {2, 0, 0, 4});
  HostArray<Complex> values, vecs;
  ASSERT_EQ(GeneralizedEigenH(a, b, 1, values, vecs), 0);
  CVec lambda = values.values();
  EXPECT_LE(SetErrorEps(lambda, {0.5, 0.75}), 4);
  EXPECT_EQ(Dims(vecs), (D{2, 2}));
  HostArray<Complex> za(2, 2, {Complex(0, 1), 5, 0, 3}), zb(2, 2, {Complex(0, 2), 0, 0, Complex(4, -4)});
  ASSERT_EQ(GeneralizedEigenComplexH(za, zb, 0, values, vecs), 0);
  EXPECT_LE(SetErrorEps(values.values(), {0.5, Complex(3, 0) / Complex(4, -4)}), 4);
  EXPECT_EQ(Dims(vecs), (D{0, 0}));

  HostArray<double> b3(3, 3, RVec(9, 1.0)), nan(2, 2, {1, NAN, 0, 1});
  EXPECT_EQ(GeneralizedEigenH(a, b3, 0, values, vecs), ErrMatrixSizeMismatch);
  EXPECT_EQ(values.count(), 0);
  EXPECT_EQ(GeneralizedEigenH(a, b, 2, values, vecs), ErrInvalidOption);
  EXPECT_EQ(GeneralizedEigenH(a, nan, 0, values, vecs), ErrNotFinite);
}

TEST(EigenEntries, SchurFormsReplaceTheirInputs) {
  const RVec a = {3, 1, 4, 0, -1, 5, 0, 0, 2};
  HostArray<double> m(3, 3, a), q;
  HostArray<Complex> values;
  ASSERT_EQ(SchurDecompositionH(m, 1, kSchurAscendingReal, q, values), 0);
  RVec t = m.values();
  EXPECT_NEAR(t[0], -1, 1e-14);
  EXPECT_NEAR(t[8], 3, 1e-14);
  EXPECT_LE(
      ReconstructionError(Product(Product(q.values(), t, 3, 3, 3), ConjTranspose(q.values(), 3, 3), 3, 3, 3), a, 3),
      16);
  HostArray<double> m2(3, 3, a);
  ASSERT_EQ(SchurDecompositionUnorderedH(m2, 0, q, values), 0);
  EXPECT_EQ(Dims(q), (D{0, 0}));
  EXPECT_EQ(SchurDecompositionH(m2, 1, 5, q, values), ErrInvalidOption);
  EXPECT_EQ(Dims(m2), (D{0, 0}));

  // Generalized: A, B become S, T with both vector sets.
  const RVec ga = {1, 2, 0, -2, 1, 1, 0.5, 0, 3}, gb = {2, 1, 0, 0, 1, 1, 1, 0, 2};
  HostArray<double> ha(3, 3, ga), hb(3, 3, gb), hq, hz, beta, right, left;
  HostArray<Complex> alpha;
  ASSERT_EQ(GeneralizedSchurH(ha, hb, hq, hz, alpha, beta, 3, right, left), 0);
  EXPECT_EQ(Dims(right), (D{3, 3}));
  EXPECT_EQ(Dims(left), (D{3, 3}));
  RVec qs = Product(Product(hq.values(), ha.values(), 3, 3, 3), ConjTranspose(hz.values(), 3, 3), 3, 3, 3);
  EXPECT_LE(ReconstructionError(qs, ga, 3), 16);
  HostArray<double> hc(3, 3, ga);
  EXPECT_EQ(GeneralizedSchurH(hc, hb, hq, hz, alpha, beta, 4, right, left), ErrInvalidOption);
  EXPECT_EQ(hq.count(), 0);
}

TEST(EigenEntries, OrderedGeneralizedSchurReturnsQAndZ) {
  const RVec ga = {1, 2, 0, -2, 1, 1, 0.5, 0, 3}, gb = {2, 1, 0, 0, 1, 1, 1, 0, 2};
  for (int stage = 0; stage <= 1; ++stage) {
    HostArray<double> ha(3, 3, ga), hb(3, 3, gb), beta;
    HostArray<Complex> alpha, right;
    ASSERT_EQ(stage == 1 ? GeneralizedSchurOrderedH(ha, hb, 1, kSchurDescendingModulus, alpha, beta, right)
                         : GeneralizedHessenbergH(ha, hb, alpha, beta, right),
              0);
    EXPECT_LE(OrthogonalityError(ha.values(), 3, 3), 8) << "Q";
    EXPECT_LE(OrthogonalityError(hb.values(), 3, 3), 8) << "Z";
    CVec lambda(3);
    for (int j = 0; j < 3; ++j) lambda[j] = alpha.values()[j] / beta.values()[j];
    EXPECT_LE(EigenResidual(ga, gb, lambda, right.values(), 3), 16);
    if (stage == 1) {
      EXPECT_GE(std::abs(lambda[0]) * (1 + 1e-12), std::abs(lambda[1]));
      EXPECT_GE(std::abs(lambda[1]) * (1 + 1e-12), std::abs(lambda[2]));
    }
  }
  // An undetermined eigenvalue: the warning comes back with the results kept.
  HostArray<double> sa(2, 2, {1, 0, 0, 0}), sb(2, 2, {1, 0, 0, 0}), beta;
  HostArray<Complex> alpha, right;
  EXPECT_EQ(GeneralizedSchurOrderedH(sa, sb, 1, kSchurAscendingReal, alpha, beta, right), WarnSingularPencil);
  EXPECT_EQ(alpha.count(), 2);
  EXPECT_EQ(Dims(sa), (D{2, 2}));
}

TEST(DecompositionEntries, HessenbergAndBalancing) {
  const RVec a = {1, 2, 3, 4, 5, 6, 7, 8, 10, 0, 1, 2, 3, 1, 4, 1};
  HostArray<double> m(4, 4, a), q;
  ASSERT_EQ(HessenbergDecompositionH(m, 0, 3, q), 0);
  RVec h = m.values();
  EXPECT_EQ(h[8], 0.0);
  EXPECT_EQ(h[12] + h[13], 0.0);
  EXPECT_LE(
      ReconstructionError(Product(Product(q.values(), h, 4, 4, 4), ConjTranspose(q.values(), 4, 4), 4, 4, 4), a, 4),
      16);
  HostArray<double> m2(4, 4, a);
  EXPECT_EQ(HessenbergDecompositionH(m2, 2, 1, q), ErrIndexOutOfRange);
  EXPECT_EQ(m2.count(), 0);
  HostArray<Complex> zm(2, 2, {1, Complex(0, 1), 2, 3}), zq;
  EXPECT_EQ(HessenbergDecompositionComplexH(zm, 0, 1, zq), 0);
  EXPECT_EQ(Dims(zq), (D{2, 2}));

  HostArray<double> b(4, 4, a), scale;
  int32_t ilo = -1, ihi = -1;
  ASSERT_EQ(BalanceH(b, kBalanceBoth, &ilo, &ihi, scale), 0);
  EXPECT_EQ(scale.count(), 4);
  EXPECT_LE(0, ilo);
  EXPECT_LE(ihi, 3);
  HostArray<double> notSquare(2, 3, RVec(6, 1.0));
  int32_t badLo = 0, badHi = 0;
  EXPECT_EQ(BalanceH(notSquare, kBalanceBoth, &badLo, &badHi, scale), ErrMatrixNotSquare);
  EXPECT_EQ(badLo, -1);
  EXPECT_EQ(badHi, -1);
  EXPECT_EQ(scale.count(), 0);
  ASSERT_EQ(BalanceH(b, kBalanceBoth, &ilo, &ihi, scale), 0) << "balanced again";
  HostArray<double> v(4, 4, Identity<double>(4));
  EXPECT_EQ(BalanceBackTransformH(v, kBalanceBoth, 0, ilo, ihi, scale), 0);
  HostArray<double> wild(std::vector<double>{1e7, 1, 1, 1});
  EXPECT_EQ(BalanceBackTransformH(v, kBalancePermute, 0, 1, 3, wild), ErrIndexOutOfRange);
  EXPECT_EQ(v.count(), 0);
  HostArray<double> v2(4, 4, Identity<double>(4)), shortScale(std::vector<double>{1, 1});
  EXPECT_EQ(BalanceBackTransformH(v2, kBalanceBoth, 0, 0, 3, shortScale), ErrSizeMismatch);
  HostArray<Complex> zv(2, 2, {1, 0, 0, 1});
  HostArray<double> zs(std::vector<double>{1, 2});
  EXPECT_EQ(BalanceBackTransformComplexH(zv, kBalanceScale, 0, 0, 1, zs), 0);
  EXPECT_EQ(zv.values()[2], Complex(0, 0));
  EXPECT_EQ(zv.values()[3], Complex(2, 0));
}

TEST(DecompositionEntries, QrShapesAndPermutationMatrix) {
  const RVec a = {1, 9, 2, 4, 3, 1, 0, 2};  // 4 x 2
  struct Case {
    int pivoting, mode;
    D q, r, p;
  };
  const Case cases[] = {{0, 0, {4, 4}, {4, 2}, {0, 0}},
                        {0, 1, {4, 2}, {2, 2}, {0, 0}},
                        {0, 2, {0, 0}, {2, 2}, {0, 0}},
                        {1, 0, {4, 4}, {4, 2}, {2, 2}},
                        {1, 1, {4, 2}, {2, 2}, {2, 2}}};
  for (const Case& c : cases) {
    HostArray<double> m(4, 2, a), q, r;
    HostArray<int32_t> p;
    ASSERT_EQ(QrDecompositionH(m, c.pivoting, c.mode, p, q, r), 0);
    EXPECT_EQ(Dims(q), c.q) << c.pivoting << c.mode;
    EXPECT_EQ(Dims(r), c.r) << c.pivoting << c.mode;
    EXPECT_EQ(Dims(p), c.p) << c.pivoting << c.mode;
    if (c.pivoting) {
      // Column 1 has the larger norm: it comes first.
      EXPECT_EQ(p.values(), (std::vector<int32_t>{0, 1, 1, 0}));
    }
  }
  HostArray<double> m(4, 2, a), q, r;
  HostArray<int32_t> p;
  EXPECT_EQ(QrDecompositionH(m, 0, 3, p, q, r), ErrInvalidOption);
  int32_t status = 1, givens = kQrGivens, bad = 7;
  QrDecompositionByMethodH(m, &givens, q, r, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Dims(q), (D{4, 4}));
  EXPECT_EQ(Dims(r), (D{4, 2}));
  QrDecompositionByMethodH(m, &bad, q, r, &status);
  EXPECT_EQ(status, ErrInvalidOption);
  EXPECT_EQ(q.count(), 0);
}

TEST(DecompositionEntries, OneHandleForQAndRHoldsR) {
  // Q (4 x 4) is written first, then R (4 x 2) into the same, smaller block.
  const RVec a = {1, 9, 2, 4, 3, 1, 0, 2};
  HostArray<double> m(4, 2, a), q, r, qr;
  int32_t status = 1, method = 0;
  QrDecompositionByMethodH(m, &method, q, r, &status);
  ASSERT_EQ(status, 0);
  QrDecompositionByMethodH(m, &method, qr, qr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Dims(qr), (D{4, 2}));
  EXPECT_EQ(qr.values(), r.values());
}

TEST(DecompositionEntries, SingularValueDecompositions) {
  const RVec a = {1, 2, 3, 4, 5, 6};  // 3 x 2
  HostArray<double> m(3, 2, a), u, s, v;
  ASSERT_EQ(SingularValueDecompositionH(m, 1, u, s, v), 0);
  EXPECT_EQ(Dims(u), (D{3, 3}));
  EXPECT_EQ(Dims(v), (D{2, 2}));
  ASSERT_EQ(SingularValueDecompositionH(m, 0, u, s, v), 0);
  EXPECT_EQ(Dims(u), (D{3, 2}));
  RVec us = u.values();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) us[size_t(i) * 2 + j] *= s.values()[j];
  EXPECT_LE(ReconstructionError(Product(us, ConjTranspose(v.values(), 2, 2), 3, 2, 2), a, 3), 16);
  int32_t status = 1;
  HostArray<double> inPlace(3, 2, a), s2, v2;
  SingularValueDecompositionInPlaceH(inPlace, s2, v2, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(inPlace.values(), u.values());
  HostArray<double> col(3, 1, {3, 0, 4}), s3;
  SingularValuesH(col, s3, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s3.values(), RVec{5});
  HostArray<double> empty(0, 3, {}), s4(std::vector<double>{1});
  SingularValuesH(empty, s4, &status);
  EXPECT_EQ(status, ErrCountNotPositive);
  EXPECT_EQ(s4.count(), 0);
}

TEST(DecompositionEntries, SylvesterAndPolynomials) {
  HostArray<double> a(1, 1, {2}), b(1, 1, {3}), c(1, 1, {10});
  double scale = 0;
  int32_t perturbed = 5;
  ASSERT_EQ(SylvesterSolveH(a, b, c, 0, 0, 1, &scale, &perturbed), 0);
  EXPECT_EQ(c.values(), RVec{2});
  EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(perturbed, 0);
  HostArray<double> c2(1, 2, {1, 2});
  scale = 0;
  EXPECT_EQ(SylvesterSolveH(a, b, c2, 0, 0, 1, &scale, &perturbed), ErrSizeMismatch);
  EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(c2.count(), 0);
  HostArray<double> c3(1, 1, {1});
  EXPECT_EQ(SylvesterSolveH(a, b, c3, 0, 0, 0, &scale, &perturbed), ErrInvalidOption);

  int32_t status = 1;
  HostArray<double> m(2, 2, {1, 2, 3, 4}), coefficients;
  CharacteristicPolynomialH(m, coefficients, &status);
  EXPECT_EQ(status, 0);
  RVec p = coefficients.values();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_NEAR(p[0], -2, 1e-14);
  EXPECT_NEAR(p[1], -5, 1e-14);
  EXPECT_EQ(p[2], 1);
  HostArray<Complex> roots(CVec{Complex(0, 1), Complex(0, -1)});
  HostArray<double> companion;
  MatrixFromRootsH(roots, companion, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(companion.values(), (RVec{0, 1, -1, 0}));
  HostArray<Complex> none;
  MatrixFromRootsH(none, companion, &status);
  EXPECT_EQ(status, ErrCountNotPositive);
}

TEST(DeterminantEntries, ScalarsAndTheirFailureValues) {
  int32_t status = 1, general = 0, spd = 1, one = kNormOne, two = kNormTwo, bad = 9;
  HostArray<double> m(2, 2, {0, 1, 1, 0}), rect(2, 3, {1, 2, 3, 4, 5, 6});
  double det = 0, cond = 0;
  DeterminantH(m, &general, &det, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(det, -1);
  // These entries return their code too.
  EXPECT_EQ(DeterminantH(m, &spd, &det, &status), ErrNotPositiveDefinite);
  EXPECT_EQ(status, ErrNotPositiveDefinite);
  EXPECT_TRUE(std::isnan(det));
  DeterminantH(rect, &general, &det, &status);
  EXPECT_EQ(status, ErrMatrixNotSquare);
  HostArray<Complex> z(2, 2, {Complex(0, 1), 0, 0, Complex(0, 1)});
  AnakitComplex zd{0, 0};
  DeterminantComplexH(z, &general, &zd, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(zd.re, -1);
  EXPECT_EQ(zd.im, 0);
  DeterminantComplexH(z, &bad, &zd, &status);
  EXPECT_EQ(status, ErrInvalidOption);
  EXPECT_TRUE(std::isnan(zd.re) && std::isnan(zd.im));

  ConditionNumberH(rect, &two, &cond, &status);
  EXPECT_EQ(status, 0);
  ConditionNumberH(rect, &one, &cond, &status);
  EXPECT_EQ(status, ErrMatrixNotSquare);
  EXPECT_TRUE(std::isnan(cond));
  HostArray<Complex> zr(1, 2, {1, 2});
  ConditionNumberComplexH(zr, &one, &cond, &status);
  EXPECT_EQ(status, ErrMatrixNotSquare);
  EXPECT_TRUE(std::isnan(cond));
  cond = 0;
  ConditionNumberComplexH(zr, &bad, &cond, &status);
  EXPECT_EQ(status, ErrInvalidOption);
  EXPECT_TRUE(std::isnan(cond));

  int32_t rank = 0, definite = 5;
  double tol = -1;
  MatrixRankH(rect, &tol, &rank, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rank, 2);
  HostArray<double> empty(0, 0, {});
  EXPECT_EQ(MatrixRankH(empty, &tol, &rank, &status), ErrCountNotPositive);
  EXPECT_EQ(status, ErrCountNotPositive);
  EXPECT_EQ(rank, -1);
  HostArray<double> spdm(2, 2, {2, 1, 1, 2});
  EXPECT_EQ(IsPositiveDefiniteH(spdm, &definite, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(definite, 1);
  IsPositiveDefiniteH(rect, &definite, &status);
  EXPECT_EQ(status, ErrMatrixNotSquare);
  EXPECT_EQ(definite, 0);
}
