/*
 * Checks the running filters first through the raw-pointer functions, then through the H entries
 * that work on host arrays. Stored cases supply coefficients, input and expected output; the
 * linear filters may miss them by a small error relative to the peak, while one call against many
 * blocks must agree exactly. A raw call often gives the reference for the host call that follows.
 * A run changes its state or histories, so a test that needs a zero start builds new ones or asks
 * for a reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/filter.hpp"
#include "anakit/host_runtime.h"
#include "filter/filter_test_util.hpp"
#include "support/host_array.hpp"

using namespace anakit;
using anakit::test::FilterCases;
using anakit::test::HostArray;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Splits a packed coefficient table into vectors and points f at them. A section takes 2e + 1
// numbers: e + 1 go to b and the next e to a, so no leading a is stored. With e = 2 and 10 numbers
// there are s = 2 sections: 6 values in b, 4 in a, 4 in state, and order 4. The pointers are taken
// after the vectors stop growing, and a copied Cascade would still point at the first one's
// vectors.
struct Cascade {
  std::vector<double> a, b, state;
  IirFilter f;
  Cascade(const std::vector<double>& packed, int e) {
    size_t s = packed.size() / size_t(2 * e + 1);
    for (size_t j = 0; j < s; ++j) {
      const double* p = packed.data() + j * size_t(2 * e + 1);
      b.insert(b.end(), p, p + e + 1);
      a.insert(a.end(), p + e + 1, p + 2 * e + 1);
    }
    state.assign(a.size(), 0.0);
    f.order = int32_t(2 * s);  // (order + 1)/2 = s for either section order
    f.aCount = int32_t(a.size());
    f.a = a.data();
    f.bCount = int32_t(b.size());
    f.b = b.data();
    f.stateCount = int32_t(state.size());
    f.state = state.data();
  }
};

// Largest error divided by the largest magnitude in want, so samples near zero are not held to a
// tighter bound than the peak. For want {2, -4} and got {2, -3} the scale is 4 and the result
// 0.25. got needs at least as many samples as want.
double WorstRelative(const std::vector<double>& got, const std::vector<double>& want) {
  double scale = 0, worst = 0;
  for (double v : want) scale = std::max(scale, std::fabs(v));
  for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::fabs(got[i] - want[i]) / scale);
  return worst;
}

}  // namespace

TEST(CascadeFilter, MatchesScipy) {
  double worst = 0;
  for (const char* prefix : {"sos/", "quad/"}) {
    int e = prefix[0] == 's' ? 2 : 4;
    for (const auto& c : FilterCases(prefix)) {
      Cascade k(c.fields[0], e);
      std::vector<double> y(c.fields[1].size());
      ASSERT_EQ(CascadeFilter(c.fields[1].data(), int32_t(y.size()), k.f, y.data()), 0) << c.name;
      double w = WorstRelative(y, c.fields[2]);
      worst = std::max(worst, w);
      EXPECT_LE(w, 1e-12) << c.name;
    }
  }
  std::printf("CascadeFilter vs sosfilt / lfilter: worst error %.2e of the peak (tolerance 1e-12)\n", worst);
}

// Blocks with the state carried equal one call bit for bit; in place equals out of place;
// the complex filter equals the real one on each part.
TEST(CascadeFilter, BlocksInPlaceAndComplex) {
  for (const char* prefix : {"sos/3", "quad/1"}) {
    int e = prefix[0] == 's' ? 2 : 4;
    const auto c = FilterCases(prefix).at(0);
    const std::vector<double>& x = c.fields[1];
    const int32_t n = int32_t(x.size());
    Cascade whole(c.fields[0], e);
    std::vector<double> y(x.size());
    ASSERT_EQ(CascadeFilter(x.data(), n, whole.f, y.data()), 0);
    Cascade parts(c.fields[0], e);
    std::vector<double> z = x;
    // Blocks grow as 1, 4, 13, 40, so they start at 0, 1, 5, 18 and 58, and min cuts the last one
    // to what remains. Input and output share one pointer, which tests carried state and in-place
    // work together.
    for (int32_t start = 0, len = 1; start < n; start += len, len = len * 3 + 1)
      ASSERT_EQ(CascadeFilter(z.data() + start, std::min(len, n - start), parts.f, z.data() + start), 0);
    EXPECT_EQ(z, y) << prefix;
    // Equal outputs alone would not show that a further block could go on correctly, so the end
    // states must match too.
    EXPECT_EQ(parts.state, whole.state);

    Cascade cx(c.fields[0], e);
    // A complex state value takes two doubles, so the storage doubles while stateCount stays at
    // the number of values.
    std::vector<double> cstate(2 * cx.a.size(), 0.0);
    cx.f.state = cstate.data();
    std::vector<Complex> xc(x.size()), yc(x.size());
    for (size_t i = 0; i < x.size(); ++i) xc[i] = {x[i], -2 * x[i]};
    ASSERT_EQ(CascadeFilterComplex(xc.data(), n, cx.f, yc.data()), 0);
    Cascade neg(c.fields[0], e);
    std::vector<double> x2(x.size()), y2(x.size());
    for (size_t i = 0; i < x.size(); ++i) x2[i] = -2 * x[i];
    ASSERT_EQ(CascadeFilter(x2.data(), n, neg.f, y2.data()), 0);
    for (size_t i = 0; i < x.size(); ++i) {
      ASSERT_EQ(yc[i].real(), y[i]) << i;
      ASSERT_EQ(yc[i].imag(), y2[i]) << i;
    }
  }
}

TEST(CascadeFilter, LayoutAndReset) {
  Cascade k(FilterCases("sos/1").at(0).fields[0], 2);
  std::vector<double> x(5, 1.0), y(5);
  // Starts from a state of all 3s. With reset set, the output must equal that of a zero state, and
  // the call must lower the flag so that a next block carries on.
  for (double& s : k.state) s = 3;
  k.f.reset = 1;
  ASSERT_EQ(CascadeFilter(x.data(), 5, k.f, y.data()), 0);
  EXPECT_EQ(k.f.reset, 0);
  Cascade fresh(FilterCases("sos/1").at(0).fields[0], 2);
  std::vector<double> y2(5);
  ASSERT_EQ(CascadeFilter(x.data(), 5, fresh.f, y2.data()), 0);
  EXPECT_EQ(y, y2);
  // bad shares the pointers of fresh and differs in one count. Each rejected layout starts from a
  // new copy, so one thing is wrong at a time.
  IirFilter bad = fresh.f;
  bad.aCount -= 1;
  EXPECT_EQ(CascadeFilter(x.data(), 5, bad, y.data()), ErrBadFilterLayout);
  bad = fresh.f;
  bad.order = 0;  // no sections at all
  EXPECT_EQ(CascadeFilter(x.data(), 5, bad, y.data()), ErrBadFilterLayout);
  bad = fresh.f;
  bad.stateCount += 1;
  EXPECT_EQ(CascadeFilter(x.data(), 5, bad, y.data()), ErrBadFilterLayout);
  EXPECT_EQ(CascadeFilter(x.data(), 0, fresh.f, y.data()), ErrCountNotPositive);
}

TEST(DirectFormFilter, MatchesScipyWithHistories) {
  double worst = 0;
  for (const auto& c : FilterCases("direct/")) {
    // Copies, because the call rewrites both histories. The fields are b, a, the input history,
    // the output history, the input and the expected output.
    std::vector<double> b = c.fields[0], a = c.fields[1], xh = c.fields[2], yh = c.fields[3], x = c.fields[4];
    std::vector<double> y(x.size());
    ASSERT_EQ(DirectFormFilter(x.data(), int32_t(x.size()), a.data(), yh.data(), int32_t(a.size()), b.data(),
                               xh.data(), int32_t(b.size()), y.data()),
              0)
        << c.name;
    double w = WorstRelative(y, c.fields[5]);
    worst = std::max(worst, w);
    EXPECT_LE(w, 1e-13) << c.name;
    // The histories end with the last inputs and outputs, oldest first.
    for (size_t i = 0; i < xh.size(); ++i) EXPECT_EQ(xh[i], x[x.size() - xh.size() + i]);
    // With 10 outputs and a history of 2, yh must end as y[8], y[9]. This indexing needs a block
    // at least as long as the history.
    for (size_t i = 0; i < yh.size(); ++i) EXPECT_EQ(yh[i], y[y.size() - yh.size() + i]);
  }
  std::printf("DirectFormFilter vs lfilter: worst error %.2e of the peak (tolerance 1e-13)\n", worst);
}

TEST(DirectFormFilter, BlocksAreBitIdentical) {
  const auto c = FilterCases("direct/0").at(0);
  std::vector<double> b = c.fields[0], a = c.fields[1], x(5000);
  for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.37 * double(i)) + (i % 7 == 0 ? 1.0 : 0.0);
  // A history is one shorter than its coefficients: b[0] applies to the current input, and a[0] is
  // the divisor.
  std::vector<double> xh(b.size() - 1, 0.0), yh(a.size() - 1, 0.0), y(x.size());
  ASSERT_EQ(DirectFormFilter(x.data(), int32_t(x.size()), a.data(), yh.data(), int32_t(a.size()), b.data(),
                             xh.data(), int32_t(b.size()), y.data()),
            0);
  std::vector<double> xh2(xh.size(), 0.0), yh2(yh.size(), 0.0), z = x;
  const int32_t n = int32_t(x.size());
  // Lengths run 1, 5, 13, 29, with starts at 0, 1, 6 and 19. A block shorter than a history has to
  // keep part of the old values.
  for (int32_t start = 0, len = 1; start < n; start += len, len = len * 2 + 3)
    ASSERT_EQ(DirectFormFilter(z.data() + start, std::min(len, n - start), a.data(), yh2.data(),
                               int32_t(a.size()), b.data(), xh2.data(), int32_t(b.size()), z.data() + start),
              0);
  EXPECT_EQ(z, y);
  // Complex samples: each part as its own real signal.
  std::vector<Complex> xc(x.size()), ch(xh.size()), cy(yh.size());
  for (size_t i = 0; i < x.size(); ++i) xc[i] = {x[i], 0.5 * x[i]};
  ASSERT_EQ(DirectFormFilterComplex(xc.data(), n, a.data(), cy.data(), int32_t(a.size()), b.data(), ch.data(),
                                    int32_t(b.size()), xc.data()),
            0);
  for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(xc[i].real(), y[i]);
}

TEST(DirectFormFilter, DivisionAndErrors) {
  // Single coefficients need no history, so those pointers may be null. The output is x * b[0] /
  // a[0], here x * 2 / 2, which gives x back exactly.
  double a[1] = {2}, b[1] = {2}, x[3] = {1.5, -2, 7}, y[3];
  ASSERT_EQ(DirectFormFilter(x, 3, a, nullptr, 1, b, nullptr, 1, y), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(y[i], x[i]);
  double zero[1] = {0}, nan[1] = {kNaN};
  EXPECT_EQ(DirectFormFilter(x, 3, zero, nullptr, 1, b, nullptr, 1, y), ErrParameterZero);
  EXPECT_EQ(DirectFormFilter(x, 3, nan, nullptr, 1, b, nullptr, 1, y), ErrParameterZero);
  EXPECT_EQ(DirectFormFilter(x, 0, a, nullptr, 1, b, nullptr, 1, y), ErrCountNotPositive);
  EXPECT_EQ(DirectFormFilter(x, 3, a, nullptr, 1, b, nullptr, 0, y), ErrCountNotPositive);
  // No a: FIR, a[0] never looked at.
  ASSERT_EQ(DirectFormFilter(x, 3, zero, nullptr, 0, b, nullptr, 1, y), 0);
  EXPECT_EQ(y[2], 14);
}

TEST(ZeroPhaseFilter, MatchesPaddedForwardBackward) {
  double worst = 0;
  for (const auto& c : FilterCases("zerophase/")) {
    std::vector<double> b = c.fields[0], a = c.fields[1], x = c.fields[2], y(x.size());
    std::vector<double> bf(b.size() - 1), bb(b.size() - 1), af(a.size() - 1), ab(a.size() - 1);
    ASSERT_EQ(ZeroPhaseFilter(x.data(), int32_t(x.size()), a.data(), af.data(), ab.data(), int32_t(a.size()),
                              b.data(), bf.data(), bb.data(), int32_t(b.size()), y.data()),
              0);
    double w = WorstRelative(y, c.fields[3]);
    worst = std::max(worst, w);
    EXPECT_LE(w, 1e-13) << c.name;
  }
  std::printf("ZeroPhaseFilter vs padded lfilter pair: worst error %.2e (tolerance 1e-13)\n", worst);
  // A symmetric impulse response keeps the peak in place.
  double b[3] = {0.25, 0.5, 0.25}, bf[2] = {}, bb[2] = {}, x[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0}, y[9];
  ASSERT_EQ(ZeroPhaseFilter(x, 9, nullptr, nullptr, nullptr, 0, b, bf, bb, 3, y), 0);
  // Two passes give the weights 1, 4, 6, 4, 1 over 16 around index 4: 0.375 at the peak and 0.25
  // on each side. One forward pass alone would put the peak at 5.
  EXPECT_EQ(std::max_element(y, y + 9) - y, 4);
  EXPECT_DOUBLE_EQ(y[3], y[5]);
}

TEST(MedianFilter, MatchesScipyAndEdges) {
  for (const auto& c : FilterCases("median/")) {
    // The name carries the width after the 7 characters of the prefix, so median/5 would give 5.
    // It is a half width: the window spans 2w + 1 samples.
    int32_t w = std::stoi(c.name.substr(7));
    std::vector<double> y(c.fields[0].size());
    ASSERT_EQ(MedianFilter(c.fields[0].data(), int32_t(y.size()), w, y.data()), 0);
    EXPECT_EQ(y, c.fields[1]) << c.name;
    std::vector<double> inPlace = c.fields[0];
    // Later windows still need input samples that the output has already overwritten, so equality
    // here shows that those were kept.
    ASSERT_EQ(MedianFilter(inPlace.data(), int32_t(y.size()), w, inPlace.data()), 0);
    EXPECT_EQ(inPlace, c.fields[1]) << c.name << " in place";
  }
  double x[3] = {1, 5, 2}, y[3];
  ASSERT_EQ(MedianFilter(x, 3, 1, y), 0);
  // Beyond the ends the window sees zeros: the medians of (0, 1, 5), (1, 5, 2) and (5, 2, 0) are
  // 1, 2 and 2.
  EXPECT_EQ(std::vector<double>(y, y + 3), (std::vector<double>{1, 2, 2}));
  EXPECT_EQ(MedianFilter(x, 3, 3, y), ErrSizeOutOfRange);
  EXPECT_EQ(MedianFilter(x, 3, -1, y), ErrNegativeWidth);
  ASSERT_EQ(MedianFilter(x, 3, 0, y), 0);
  EXPECT_EQ(y[1], 5);
  // NaN samples sort above all numbers and leave the window consistent.
  double withNaN[8] = {1, kNaN, 3, kNaN, kNaN, 2, 0, 5}, out[8];
  ASSERT_EQ(MedianFilter(withNaN, 8, 1, out), 0);
  EXPECT_EQ(out[0], 1);  // (0, 1, NaN)
  EXPECT_EQ(out[1], 3);  // (1, NaN, 3)
  // The window (3, NaN, NaN) has NaN in the middle once sorted. The checks at 6 and 7 then show
  // that NaN values leave the window as it moves on.
  EXPECT_TRUE(std::isnan(out[3]));
  EXPECT_EQ(out[6], 2);  // (2, 0, 5)
  EXPECT_EQ(out[7], 0);  // (0, 5, 0)
}

// ---- host entries ----

TEST(RunningFilterHost, CascadeContinueAndErrors) {
  const auto c = FilterCases("sos/0").at(0);
  Cascade k(c.fields[0], 2);
  std::vector<double> x = c.fields[1], y(x.size());
  ASSERT_EQ(CascadeFilter(x.data(), int32_t(x.size()), k.f, y.data()), 0);
  HostArray<double> a(k.a), b(k.b), state;
  std::vector<double> first(x.begin(), x.begin() + 100), rest(x.begin() + 100, x.end());
  HostArray<double> d1(first), d2(rest);
  int32_t status = 1;
  // The second argument selects the section layout, 0 for e = 2 and 1 for e = 4. The state array
  // is still empty, so even with continue = 1 the filter starts from zero; the second call then
  // goes on at sample 100.
  ASSERT_EQ(CascadeFilterH(d1, 0, a, b, state, 1, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(state.count(), int64_t(k.a.size()));  // resized, hence cleared
  ASSERT_EQ(CascadeFilterH(d2, 0, a, b, state, 1, &status), 0);
  auto v1 = d1.values(), v2 = d2.values();
  v1.insert(v1.end(), v2.begin(), v2.end());
  EXPECT_EQ(v1, y);
  // continue != 1 starts again from a cleared state.
  HostArray<double> d3(first);
  ASSERT_EQ(CascadeFilterH(d3, 0, a, b, state, 2, &status), 0);
  EXPECT_EQ(d3.values(), std::vector<double>(y.begin(), y.begin() + 100));
  // Fourth-order kind on a second-order layout: a bad layout, the data emptied.
  HostArray<double> d4(first);
  // Two results come back: the return value reports the host side and stays 0, while status
  // carries the filter's own error.
  ASSERT_EQ(CascadeFilterH(d4, 1, a, b, state, 1, &status), 0);
  EXPECT_EQ(status, ErrBadFilterLayout);
  EXPECT_EQ(d4.count(), 0);
  HostArray<double> d5(first), none;
  // An a without b is an error, whereas both empty, as for d8 below, means no filtering and leaves
  // the data alone.
  ASSERT_EQ(CascadeFilterH(d5, 0, a, none, state, 1, &status), 0);
  EXPECT_EQ(status, ErrSizeOutOfRange);
  HostArray<double> d6(first), one(std::vector<double>{0.5});
  ASSERT_EQ(CascadeFilterH(d6, 1, one, b, state, 1, &status), 0);
  EXPECT_EQ(status, ErrBadFilterLayout);  // aCount 1: order 0
  HostArray<double> d7(first);
  ASSERT_EQ(CascadeFilterH(d7, 2, a, b, state, 1, &status), 0);
  EXPECT_EQ(status, ErrInvalidOption);
  HostArray<double> d8(first), none2;
  ASSERT_EQ(CascadeFilterH(d8, 0, none, none2, state, 1, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d8.values(), first);
  HostArray<double> empty;
  ASSERT_EQ(CascadeFilterH(empty, 0, a, b, state, 1, &status), 0);
  EXPECT_EQ(status, ErrCountNotPositive);
  // A failed resize of the state: status ErrOutOfMemory, the host's code returned.
  HostArray<double> d9(first), fresh;
  // fresh is empty and must be resized, so the forced failure hits that step. The setting takes no
  // handle, so it is put back to 0 right after the call.
  AnakitHostFailResizeAt(1);
  EXPECT_NE(CascadeFilterH(d9, 0, a, b, fresh, 1, &status), 0);
  AnakitHostFailResizeAt(0);
  EXPECT_EQ(status, ErrOutOfMemory);
}

TEST(RunningFilterHost, DirectFormAndZeroPhase) {
  const auto c = FilterCases("direct/0").at(0);
  std::vector<double> bv = c.fields[0], av = c.fields[1], x = c.fields[4];
  std::vector<double> xh(bv.size() - 1, 0.0), yh(av.size() - 1, 0.0), y(x.size());
  ASSERT_EQ(DirectFormFilter(x.data(), int32_t(x.size()), av.data(), yh.data(), int32_t(av.size()), bv.data(),
                             xh.data(), int32_t(bv.size()), y.data()),
            0);
  HostArray<double> a(av), b(bv), bh, ah, d(x);
  int32_t status = 1;
  // Both histories arrive empty and the call sizes them to one less than their coefficients. They
  // must end with the values of the raw run, so that a later call can go on.
  ASSERT_EQ(DirectFormFilterH(d, a, b, bh, ah, 1, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(d.values(), y);
  EXPECT_EQ(bh.values(), xh);
  EXPECT_EQ(ah.values(), yh);
  // continue != 1 clears the histories: the same block gives the same output again.
  HostArray<double> again(x);
  ASSERT_EQ(DirectFormFilterH(again, a, b, bh, ah, 0, &status), 0);
  EXPECT_EQ(again.values(), y);
  HostArray<double> noB, d2(x);
  ASSERT_EQ(DirectFormFilterH(d2, a, noB, bh, ah, 1, &status), 0);
  EXPECT_EQ(status, ErrSizeOutOfRange);
  EXPECT_EQ(d2.count(), 0);
  // a = (2), b = (2): a zero-length output history is still a denominator.
  HostArray<double> two(std::vector<double>{2.0}), d4(x);
  // The histories shrink from their earlier lengths to 0, and 2x / 2 gives x back. Judging by the
  // history length instead of the count of a would skip the division and return 2x.
  ASSERT_EQ(DirectFormFilterH(d4, two, two, bh, ah, 1, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d4.values(), x);
  EXPECT_EQ(ah.count(), 0);
  HostArray<double> zeroA(std::vector<double>{0.0}), d3(x);
  ASSERT_EQ(DirectFormFilterH(d3, zeroA, b, bh, ah, 1, &status), 0);
  EXPECT_EQ(status, ErrParameterZero);

  // Zero phase, FIR: the a-histories are sized to 0, never to -1.
  HostArray<double> none, bf, bb, af(std::vector<double>{1, 2}), ab, dz(x);
  // This entry has no status argument and returns the filter's error itself. af starts with 2
  // values to show that it is cut to 0 when there is no a.
  ASSERT_EQ(ZeroPhaseFilterH(dz, none, b, bf, bb, af, ab, 0), 0);
  EXPECT_EQ(bf.count(), int64_t(bv.size() - 1));
  EXPECT_EQ(af.count(), 0);
  EXPECT_EQ(AnakitHostArrayDim(af.handle(), 0), 0);
  HostArray<double> dz2(x);
  ASSERT_EQ(ZeroPhaseFilterH(dz2, zeroA, b, bf, bb, af, ab, 1), ErrParameterZero);
  EXPECT_EQ(dz2.values(), x);  // data kept, histories emptied
  EXPECT_EQ(bf.count(), 0);
  HostArray<double> emptyData;
  EXPECT_EQ(ZeroPhaseFilterH(emptyData, a, b, bf, bb, af, ab, 1), ErrCountNotPositive);
}

TEST(RunningFilterHost, ComplexEntriesFilterEachPart) {
  const auto c = FilterCases("quad/0").at(0);
  Cascade k(c.fields[0], 4);
  std::vector<double> x = c.fields[1], y(x.size());
  ASSERT_EQ(CascadeFilter(x.data(), int32_t(x.size()), k.f, y.data()), 0);
  std::vector<Complex> xc(x.size());
  // The signal sits in the imaginary part alone, so a leak between the parts would show as a
  // nonzero real part.
  for (size_t i = 0; i < x.size(); ++i) xc[i] = {0.0, x[i]};
  HostArray<Complex> data(xc), state;
  HostArray<double> a(k.a), b(k.b);
  int32_t status = 1;
  ASSERT_EQ(CascadeFilterComplexH(data, 1, a, b, state, 1, &status), 0);
  ASSERT_EQ(status, 0);
  auto out = data.values();
  for (size_t i = 0; i < x.size(); ++i) {
    ASSERT_EQ(out[i].imag(), y[i]);
    ASSERT_EQ(out[i].real(), 0.0);
  }
  HostArray<Complex> d2(xc), bh, ah;
  HostArray<double> bd(std::vector<double>{0.5, 0.5});
  // An empty a makes this an FIR filter: y[1] = 0.5 * x[1] + 0.5 * x[0]. The input history holds
  // one value, as b has two.
  ASSERT_EQ(DirectFormFilterComplexH(d2, HostArray<double>(), bd, bh, ah, 1, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d2.values()[1].imag(), 0.5 * (x[0] + x[1]));
  EXPECT_EQ(bh.count(), 1);
}

// Failures that come late: a history that cannot be sized (a null handle) fails the
// zero-phase call after the filtering, and the data, kept on failure, are as they were;
// a state passed as the data handle is left empty with the data, nothing written past
// its block.
TEST(RunningFilterHost, LateFailuresKeepTheirPromises) {
  const std::vector<double> x{1, -2, 3, 0.5};
  HostArray<double> none, b(std::vector<double>{0.5, 0.5}), bf, bb, af, data(x);
  // The null stands where the backward history of a goes. The other handles are valid, so this one
  // alone makes the call fail.
  EXPECT_EQ(ZeroPhaseFilterH(data, none, b, bf, bb, af, nullptr, 0), ErrOutOfMemory);
  EXPECT_EQ(data.values(), x);
  EXPECT_EQ(bf.count(), 0);

  HostArray<Complex> same(std::vector<Complex>(33, Complex(1, -1)));
  HostArray<double> a2(std::vector<double>{0.5, 0.25}), b1(std::vector<double>{1.0});
  int32_t status = 0;
  // With e = 2, the 2 values in a make one section, which needs 3 in b; b1 has 1, so the layout is
  // bad. same is both data and state, so a resize for one role also changes the other.
  ASSERT_EQ(CascadeFilterComplexH(same, 0, a2, b1, same, 1, &status), 0);
  EXPECT_EQ(status, ErrBadFilterLayout);
  EXPECT_EQ(same.count(), 0);
}

TEST(RunningFilterHost, Median) {
  HostArray<double> d(std::vector<double>{1, 5, 2});
  int32_t w = 1, status = 1;
  ASSERT_EQ(MedianFilterH(d, &w, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d.values(), (std::vector<double>{1, 2, 2}));
  // Half width 5 is too wide for 3 samples; as with the cascade entry, the error goes to status
  // and the data are emptied.
  w = 5;
  ASSERT_EQ(MedianFilterH(d, &w, &status), 0);
  EXPECT_EQ(status, ErrSizeOutOfRange);
  EXPECT_EQ(d.count(), 0);
}
