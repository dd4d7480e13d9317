// The wrapper layer, driven through small entries built on it the way every host
// entry is.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anakit/host_runtime.h"
#include "host/wrapper.hpp"
#include "support/host_array.hpp"

using namespace anakit;
using anakit::test::HostArray;

namespace {

// out1 (1-D, sized before the core) = 2 x; out2 (2-D, sized after) = 2 x 2 of x[0];
// s = x[0]; the core's result is given.
int32_t TwoOutputEntry(ArrayHandle x, ArrayHandle out1, ArrayHandle out2, double* s, int32_t* status,
                       ErrorCode coreResult, const host::Policy& policy = {}) {
  return host::WithStatusPointer(status, policy, [&](host::Call& call) {
    auto o1 = call.Output<double>(out1);
    auto o2 = call.Output2D<double>(out2);
    double* sp = call.ScalarOut(s);
    auto xs = call.Input<double>(x);
    if (xs.size() < 1) return ErrCountNotPositive;
    o1.Resize(xs.size());
    o2.Reserve(4, 4);
    for (int32_t i = 0; i < xs.size(); ++i) o1.data()[i] = 2 * xs[i];
    o2.SetDims(2, 2);
    for (int i = 0; i < 4; ++i) o2.data()[i] = xs[0];
    *sp = xs[0];
    return coreResult;
  });
}

// Reads x and writes twice as many values into out; out may be x itself.
int32_t DoublingEntry(ArrayHandle x, ArrayHandle out) {
  return host::Returned([&](host::Call& call) {
    auto o = call.Output<double>(out);
    auto xs = call.Input<double>(x);
    o.Resize(2 * int64_t(xs.size()));
    for (int32_t i = 0; i < 2 * xs.size(); ++i) o.data()[i] = xs[i % xs.size()] + i;
    return ErrorCode(0);
  });
}

// Two outputs sized before the core: out1 gets 8 values, out2 two.
int32_t TwoSizedOutputsEntry(ArrayHandle out1, ArrayHandle out2) {
  return host::Returned([&](host::Call& call) {
    auto o1 = call.Output<double>(out1, 8);
    auto o2 = call.Output<double>(out2, 2);
    for (int i = 0; i < 8; ++i) o1.data()[i] = 10 + i;
    o2.data()[0] = 1;
    o2.data()[1] = 2;
    return ErrorCode(0);
  });
}

class Wrapper : public ::testing::Test {
 protected:
  void TearDown() override {
    AnakitHostFailResizeAt(0);
    AnakitHostSetMoveOnResize(0);
  }
};

}  // namespace

TEST_F(Wrapper, SuccessCopiesEveryOutput) {
  HostArray<double> x({1.5, 2.5, 3.5}), a({9}), b;
  double s = 0;
  int32_t status = -1;
  EXPECT_EQ(TwoOutputEntry(x, a, b, &s, &status, 0), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a.values(), (std::vector<double>{3, 5, 7}));
  EXPECT_EQ(s, 1.5);
}

TEST_F(Wrapper, FailingCoreEmptiesEveryOutputAndSetsScalarsNaN) {
  HostArray<double> x({1, 2}), a({4, 5, 6});
  auto b = HostArray<double>::Matrix(2, 3, {1, 2, 3, 4, 5, 6});
  double s = 0;
  int32_t status = 0;
  EXPECT_EQ(TwoOutputEntry(x, a, b, &s, &status, ErrInvalidOption), 0);
  EXPECT_EQ(status, ErrInvalidOption);
  EXPECT_EQ(a.dim(0), 0);
  EXPECT_EQ(b.dim(0), 0);
  EXPECT_EQ(b.dim(1), 0);
  EXPECT_TRUE(std::isnan(s));
}

TEST_F(Wrapper, WarningsPassWhenOnlyNegativeCodesFail) {
  HostArray<double> x({1, 2}), a, b;
  double s = 0;
  int32_t status = 0;
  TwoOutputEntry(x, a, b, &s, &status, WarnLengthsDiffer, {.failOn = host::FailOn::Negative});
  EXPECT_EQ(status, WarnLengthsDiffer);
  EXPECT_EQ(a.values(), (std::vector<double>{2, 4}));
  EXPECT_EQ(s, 1);
}

TEST_F(Wrapper, EarlyFailureEmptiesOutputsDeclaredBeforeIt) {
  HostArray<double> x, a({1}), b({2});
  double s = 0;
  int32_t status = 0;
  TwoOutputEntry(x, a, b, &s, &status, 0);
  EXPECT_EQ(status, ErrCountNotPositive);
  EXPECT_EQ(a.count(), 0);
  EXPECT_EQ(b.count(), 0);
  EXPECT_TRUE(std::isnan(s));
}

TEST_F(Wrapper, ResizeFailureWhileRepackingStillEmptiesAllOutputs) {
  HostArray<double> x({1, 2, 3}), a({7}), b({8});
  double s = 0;
  int32_t status = 0;
  // Resize 1 sizes out1 before the core; resize 2 (out2 at repack) fails.
  AnakitHostFailResizeAt(2);
  TwoOutputEntry(x, a, b, &s, &status, 0);
  EXPECT_EQ(status, ErrOutOfMemory);
  EXPECT_EQ(a.count(), 0);
  EXPECT_EQ(a.dim(0), 0);
  EXPECT_EQ(b.dim(0), 0);
  EXPECT_TRUE(std::isnan(s));
}

TEST_F(Wrapper, HostResizeErrorIsPassedThroughOrReturnedWhenAsked) {
  HostArray<double> x({1}), a, b;
  double s;
  int32_t status = 0;
  AnakitHostFailResizeAt(1);
  int32_t r = TwoOutputEntry(x, a, b, &s, &status, 0,
                             {.resizeError = host::ResizeError::PassThrough, .result = host::EntryResult::HostResizeError});
  EXPECT_EQ(status, 1);  // the reference host reports 1
  EXPECT_EQ(r, 1);
}

TEST_F(Wrapper, MisalignedMovingBlocksGiveTheRightValues) {
  AnakitHostSetMoveOnResize(1);
  std::vector<double> v(257);
  for (size_t i = 0; i < v.size(); ++i) v[i] = 0.25 * double(i) - 3;
  HostArray<double> x(v), a, b;
  // Elements start 4 bytes into a malloc'd block.
  ASSERT_EQ(reinterpret_cast<uintptr_t>(AnakitHostArrayBytes(x)) % 8, 4u);
  double s;
  int32_t status = -1;
  TwoOutputEntry(x, a, b, &s, &status, 0);
  ASSERT_EQ(status, 0);
  auto out = a.values();
  for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(out[i], 2 * v[i]) << i;
}

TEST_F(Wrapper, InputAndOutputMayBeTheSameHandle) {
  HostArray<double> x({10, 20, 30});
  EXPECT_EQ(DoublingEntry(x, x), 0);
  EXPECT_EQ(x.values(), (std::vector<double>{10, 21, 32, 13, 24, 35}));
}

TEST_F(Wrapper, SizesTooLargeForTheHostFailAsOutOfMemory) {
  HostArray<double> x({1}), out;
  int32_t status = 0;
  host::WithStatusPointer(&status, [&](host::Call& call) {
    auto o = call.Output2D<double>(out);
    o.Resize(70000, 70000);  // 4.9e9 elements: past int32
    return ErrorCode(0);
  });
  EXPECT_EQ(status, ErrOutOfMemory);
  EXPECT_EQ(out.count(), 0);
}

TEST_F(Wrapper, NullScalarPointersAreSafe) {
  HostArray<double> x({1, 2}), a, b;
  int32_t status = 0;
  TwoOutputEntry(x, a, b, nullptr, &status, ErrInvalidOption);
  EXPECT_EQ(status, ErrInvalidOption);
  EXPECT_EQ(host::WithStatusPointer(nullptr, [](host::Call&) { return ErrorCode(0); }), 0);
}

TEST_F(Wrapper, ExceptionsInsideABodyBecomeCodes) {
  HostArray<double> out({1, 2});
  int32_t status = 0;
  host::WithStatusPointer(&status, [&](host::Call& call) -> ErrorCode {
    call.Output<double>(out);
    throw std::bad_alloc();
  });
  EXPECT_EQ(status, ErrOutOfMemory);
  EXPECT_EQ(out.count(), 0);
}

TEST_F(Wrapper, FlagsReadAsZeroOrOne) {
  int32_t seven = 7, zero = 0;
  host::Returned([&](host::Call& call) {
    EXPECT_EQ(call.Flag(&seven), 1);
    EXPECT_EQ(call.Flag(&zero), 0);
    return ErrorCode(0);
  });
}

TEST_F(Wrapper, OutputsThatKeepOrCopyBackOnFailure) {
  HostArray<double> kept({1, 2}), copied({0});
  host::Returned([&](host::Call& call) {
    call.Output<double>(kept, host::OnFailure::Keep).Resize(5);
    auto c = call.Output<double>(copied, host::OnFailure::CopyBack);
    c.Reserve(3);
    c.SetCount(3);
    c.data()[2] = 42;
    return ErrInvalidOption;
  });
  EXPECT_EQ(kept.dim(0), 5);
  EXPECT_EQ(copied.values(), (std::vector<double>{0, 0, 42}));
}

// The host passes one array as both outputs: the later output's size and values
// win, and the first copy must not run past the block the second one shrank.
TEST_F(Wrapper, OneArrayPassedAsTwoOutputsIsSizedForEachCopy) {
  for (int move : {0, 1}) {
    AnakitHostSetMoveOnResize(move);
    HostArray<double> out;
    EXPECT_EQ(TwoSizedOutputsEntry(out, out), 0);
    EXPECT_EQ(out.values(), (std::vector<double>{1, 2}));
  }
}
