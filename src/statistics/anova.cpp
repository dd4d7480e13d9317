// One-, two- and three-way analysis of variance and the contingency-table test.
//
// Sums of squares are accumulated on deviations from the first observation: they
// are unchanged by the shift, and Q - S^2/N no longer cancels catastrophically for
// data such as 1e9 + small values.
#include "anakit/anova.hpp"

#include <cmath>
#include <initializer_list>
#include <cstdlib>
#include <limits>
#include <vector>

#include "anakit/special.hpp"
#include "host/scratch.hpp"

namespace anakit {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Upper tail of the F distribution, P(F > f), by the incomplete beta function
// itself rather than as 1 - P(F <= f), so that small significance levels keep
// their digits.
double FUpperTail(double f, double d1, double d2) {
  if (std::isnan(f)) return kNaN;
  if (f <= 0) return 1;
  if (std::isinf(f)) return 0;
  return IncompleteBeta(d2 / 2, d1 / 2, d2 / (d2 + d1 * f));
}

AnovaRow Row(double ss, double df) { return {ss, df, ss / df, 0}; }

// F of row `effect` against row `against`, with its upper-tail probability.
void Test(AnovaRow* table, int effect, int against, double* p) {
  table[effect].F = table[effect].MS / table[against].MS;
  *p = FUpperTail(table[effect].F, table[effect].df, table[against].df);
}

// Whether the product of the level counts and the replications is N; a product past
// the range of int64 cannot be.
bool FitsDesign(std::initializer_list<int64_t> factors, int32_t N) {
  int64_t product = 1;
  for (int64_t f : factors)
    if (__builtin_mul_overflow(product, f, &product)) return false;
  return product == int64_t(N);
}

}  // namespace

ErrorCode OneWayAnova(const double* y, const int32_t* level, int32_t N, int32_t k, OneWayAnovaResult* r) {
  if (N < 1) return ErrCountNotPositive;
  if (k < 2 || k >= N) return ErrLevelCount;
  ScratchBuffer<double> sums(k, true);
  ScratchBuffer<int32_t> counts(k, true);
  if (!sums.ok() || !counts.ok()) return ErrOutOfMemory;
  const double origin = y[0];
  double S = 0, Q = 0;
  for (int32_t i = 0; i < N; ++i) {
    if (level[i] < 0 || level[i] >= k) return ErrLevelIndex;
    double d = y[i] - origin;
    sums[level[i]] += d;
    counts[level[i]] += 1;
    S += d;
    Q += d * d;
  }
  double between = 0;
  for (int32_t j = 0; j < k; ++j) {
    if (counts[j] == 0) return ErrTooFewObservations;
    between += sums[j] * sums[j] / counts[j];
  }
  const double CF = S * S / N;
  r->ssTotal = Q - CF;
  r->ssBetween = between - CF;
  r->ssWithin = r->ssTotal - r->ssBetween;
  r->msBetween = r->ssBetween / (k - 1);
  r->msWithin = r->ssWithin / (N - k);
  r->F = r->msBetween / r->msWithin;
  r->p = FUpperTail(r->F, k - 1, N - k);
  return 0;
}

ErrorCode TwoWayAnova(const double* y, const int32_t* levelA, const int32_t* levelB, int32_t N, int32_t b,
                      int32_t LA, int32_t LB, AnovaRow table[4], double p[3]) {
  const bool randomA = LA < 0, randomB = LB < 0;
  const int64_t la = std::llabs(int64_t(LA)), lb = std::llabs(int64_t(LB));
  if (!FitsDesign({la, lb, int64_t(b)}, N) || N < 1) return ErrDesignSize;
  if (la < 2 || lb < 2) return ErrLevelCount;
  if (b < 1) return ErrTooFewObservations;
  ScratchBuffer<double> sumA(la, true), sumB(lb, true), cell(la * lb, true);
  ScratchBuffer<int32_t> cellCount(la * lb, true);
  if (!sumA.ok() || !sumB.ok() || !cell.ok() || !cellCount.ok()) return ErrOutOfMemory;
  const double origin = y[0];
  double S = 0, Q = 0;
  for (int32_t i = 0; i < N; ++i) {
    if (levelA[i] < 0 || levelA[i] >= la || levelB[i] < 0 || levelB[i] >= lb) return ErrLevelIndex;
    double d = y[i] - origin;
    int64_t c = int64_t(levelA[i]) * lb + levelB[i];
    sumA[levelA[i]] += d;
    sumB[levelB[i]] += d;
    cell[c] += d;
    cellCount[c] += 1;
    S += d;
    Q += d * d;
  }
  for (int64_t c = 0; c < la * lb; ++c)
    if (cellCount[c] != b) return ErrUnbalancedDesign;
  if (b == 1 && (randomA || randomB)) return ErrRandomNeedsReplication;

  const double CF = S * S / N, SST = Q - CF;
  double C = 0, TA = 0, TB = 0;
  for (int64_t c = 0; c < la * lb; ++c) C += cell[c] * cell[c] / b;
  for (int64_t a = 0; a < la; ++a) TA += sumA[a] * sumA[a];
  for (int64_t j = 0; j < lb; ++j) TB += sumB[j] * sumB[j];
  const double SSA = TA / (double(b) * lb) - CF, SSB = TB / (double(b) * la) - CF;
  const double dfA = double(la - 1), dfB = double(lb - 1), dfInteraction = dfA * dfB;
  table[0] = Row(SSA, dfA);
  table[1] = Row(SSB, dfB);
  if (b == 1) {
    table[2] = {0, 0, 0, 0};
    table[3] = Row(C - CF - SSA - SSB, dfInteraction);
  } else {
    table[2] = Row(C - CF - SSA - SSB, dfInteraction);
    table[3] = Row(SST - (C - CF), double(N) - double(la * lb));
  }
  table[3].F = 0;
  Test(table, 0, randomB ? 2 : 3, &p[0]);
  Test(table, 1, randomA ? 2 : 3, &p[1]);
  if (b == 1) {
    p[2] = 0;
  } else {
    Test(table, 2, 3, &p[2]);
  }
  return 0;
}

ErrorCode ThreeWayAnova(const double* y, const int32_t* levelA, const int32_t* levelB, const int32_t* levelC,
                        int32_t N, int32_t b, int32_t LA, int32_t LB, int32_t LC, AnovaRow table[8], double p[7]) {
  const int64_t L[3] = {std::llabs(int64_t(LA)), std::llabs(int64_t(LB)), std::llabs(int64_t(LC))};
  const int randomMask = (LA < 0 ? 4 : 0) | (LB < 0 ? 2 : 0) | (LC < 0 ? 1 : 0);
  if (N < 1 || !FitsDesign({L[0], L[1], L[2], int64_t(b)}, N)) return ErrDesignSize;
  const int64_t cells = L[0] * L[1] * L[2];  // at most N here
  if (b < 2) return ErrTooFewObservations;
  if (L[0] < 2 || L[1] < 2 || L[2] < 2) return ErrLevelCount;
  const int32_t* levels[3] = {levelA, levelB, levelC};

  // Sums over each factor, each pair of factors and each cell.
  ScratchBuffer<double> sum1[3], sum2[3], cell(cells, true);
  ScratchBuffer<int32_t> cellCount(cells, true);
  const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};  // AB, AC, BC
  bool ok = cell.ok() && cellCount.ok();
  for (int f = 0; f < 3; ++f) ok = ok && sum1[f].Allocate(L[f], true);
  for (int q = 0; q < 3; ++q) ok = ok && sum2[q].Allocate(L[pairs[q][0]] * L[pairs[q][1]], true);
  if (!ok) return ErrOutOfMemory;

  const double origin = y[0];
  double S = 0, Q = 0;
  for (int32_t i = 0; i < N; ++i) {
    int64_t idx[3];
    for (int f = 0; f < 3; ++f) {
      if (levels[f][i] < 0 || levels[f][i] >= L[f]) return ErrLevelIndex;
      idx[f] = levels[f][i];
    }
    double d = y[i] - origin;
    for (int f = 0; f < 3; ++f) sum1[f][idx[f]] += d;
    for (int q = 0; q < 3; ++q) sum2[q][idx[pairs[q][0]] * L[pairs[q][1]] + idx[pairs[q][1]]] += d;
    int64_t c = (idx[0] * L[1] + idx[1]) * L[2] + idx[2];
    cell[c] += d;
    cellCount[c] += 1;
    S += d;
    Q += d * d;
  }
  for (int64_t c = 0; c < cells; ++c)
    if (cellCount[c] != b) return ErrUnbalancedDesign;

  const double n = N, CF = S * S / n;
  double T1[3], T2[3], Tcells = 0;
  for (int f = 0; f < 3; ++f) {
    double t = 0;
    for (int64_t j = 0; j < L[f]; ++j) t += sum1[f][j] * sum1[f][j];
    T1[f] = t / (n / double(L[f]));
  }
  for (int q = 0; q < 3; ++q) {
    int64_t count = L[pairs[q][0]] * L[pairs[q][1]];
    double t = 0;
    for (int64_t j = 0; j < count; ++j) t += sum2[q][j] * sum2[q][j];
    T2[q] = t / (n / double(count));
  }
  for (int64_t c = 0; c < cells; ++c) Tcells += cell[c] * cell[c] / b;

  const double df1[3] = {double(L[0] - 1), double(L[1] - 1), double(L[2] - 1)};
  for (int f = 0; f < 3; ++f) table[f] = Row(T1[f] - CF, df1[f]);
  for (int q = 0; q < 3; ++q)
    table[3 + q] = Row(T2[q] - T1[pairs[q][0]] - T1[pairs[q][1]] + CF, df1[pairs[q][0]] * df1[pairs[q][1]]);
  table[6] = Row(Tcells - T2[0] - T2[1] - T2[2] + T1[0] + T1[1] + T1[2] - CF, df1[0] * df1[1] * df1[2]);
  table[7] = Row(Q - Tcells, double(cells) * (b - 1));
  table[7].F = 0;

  // Denominator row of each effect's F by which factors are random (mask A=4,
  // B=2, C=1); -1: no exact test. Rows: 0 A, 1 B, 2 C, 3 AB, 4 AC, 5 BC, 6 ABC, 7 error.
  constexpr int E = 7, AB = 3, AC = 4, BC = 5, ABC = 6, None = -1;
  constexpr int kDenominator[8][6] = {
      {E, E, E, E, E, E},                 // none random
      {AC, BC, E, ABC, E, E},             // C
      {AB, E, BC, E, ABC, E},             // B
      {None, BC, BC, ABC, ABC, E},        // B, C
      {E, AB, AC, E, E, ABC},             // A
      {AC, None, AC, ABC, E, ABC},        // A, C
      {AB, AB, None, E, ABC, ABC},        // A, B
      {None, None, None, ABC, ABC, ABC},  // A, B, C
  };
  for (int effect = 0; effect < 6; ++effect) {
    int against = kDenominator[randomMask][effect];
    if (against == None) {
      table[effect].F = -1;
      p[effect] = -1;
    } else {
      Test(table, effect, against, &p[effect]);
    }
  }
  Test(table, 6, E, &p[6]);
  return 0;
}

ErrorCode ContingencyChiSquare(int32_t rows, int32_t columns, const int32_t* counts, double* chiSquare, double* p) {
  if (rows < 0 || columns < 0) return ErrNegativeCount;
  if (rows < 2 || columns < 2) return ErrTableTooSmall;
  ScratchBuffer<double> rowSum(rows, true), colSum(columns, true);
  if (!rowSum.ok() || !colSum.ok()) return ErrOutOfMemory;
  double total = 0;
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < columns; ++j) {
      int32_t o = counts[int64_t(i) * columns + j];
      if (o < 0) return ErrNegativeCount;
      rowSum[i] += o;
      colSum[j] += o;
      total += o;
    }
  double chi = 0;
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < columns; ++j) {
      double expected = colSum[j] * rowSum[i] / total;
      double d = counts[int64_t(i) * columns + j] - expected;
      chi += d * d / expected;
    }
  if (std::isnan(chi)) {  // an empty row or column: no expected counts to compare with
    *chiSquare = *p = kNaN;
    return ErrNaNResult;
  }
  *chiSquare = chi;
  double dof = double(rows - 1) * double(columns - 1);
  *p = chi > 0 ? IncompleteGammaQ(dof / 2, chi / 2) : 1.0;
  return 0;
}

}  // namespace anakit
