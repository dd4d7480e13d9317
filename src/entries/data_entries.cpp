// Host entries of data selection, splines and solvers, coordinate transforms, the
// peak detector and block means.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "anakit/anakit.h"
#include "anakit/entries.hpp"
#include "host/host_binding.hpp"
#include "host/wrapper.hpp"

using namespace anakit;

namespace {

// Entries here share one pattern: a lambda runs under host::WithStatusPointer with this policy,
// declares its outputs first, then reads and checks inputs, sizes the outputs and calls a numeric
// core. Selection entries pass their arrays through a Selection, and coordinate entries through
// Transform. The peak detector alone keeps state between calls, in a handle owned by the host
// side, and so also does work after the wrapper returns.
constexpr host::Policy kPolicy{.failOn = host::FailOn::Negative};

// Selection entries: the kept x, y (and w when given) in order.
template <class Flag>
void Gather(const host::Vec<double>& x, const host::Vec<double>& y, const host::Vec<double>& w, const Flag* keep,
            double* xo, double* yo, double* wo) {
  // k counts the points kept so far and never passes i, so the outputs need only one slot per set
  // flag. With keep = {1, 0, 1} and x = {5, 6, 7}, xo becomes {5, 7}.
  int32_t k = 0;
  for (int32_t i = 0; i < x.size(); ++i) {
    if (!keep[i]) continue;
    xo[k] = x[i], yo[k] = y[i];
    // An empty w means no weights were given. Keep then sizes wo to 0, so this test also prevents
    // writes past its end.
    if (w.size()) wo[k] = w[i];
    ++k;
  }
}

// Carries the arrays of one selection call from declaration to result. Member order matters,
// because DeclareSelection fills it by position.
struct Selection {
  host::OutArray<double> xo, yo, wo;
  // The array that only one entry understands goes in extra: the ranges for SelectRangesH, the
  // polynomial for RemoveOutliersH.
  host::Vec<double> x, y, w, extra;
  // Sizes the kept arrays for m points (the weights only when given) and fills them.
  template <class Flag>
  void Keep(int32_t m, const Flag* keep) {
    // m must equal the number of nonzero flags, since Gather goes by the flags alone and does not
    // look at m.
    xo.Resize(m), yo.Resize(m), wo.Resize(w.size() ? m : 0);
    Gather(x, y, w, keep, xo.data(), yo.data(), wo.data());
  }
};

// Declares the kept outputs, then reads and checks the inputs shared by both
// selection entries; the entry declares its fourth output in between.
Selection DeclareSelection(host::Call& call, ArrayHandle xKept, ArrayHandle yKept, ArrayHandle wKept) {
  // Braced initialisers are evaluated left to right, so the outputs are declared as x, y, w. The
  // four input members stay empty until ReadSelection.
  return Selection{call.Output<double>(xKept), call.Output<double>(yKept), call.Output<double>(wKept), {}, {}, {}, {}};
}

// Throws on bad input instead of returning a code, so the entries need no check after the call. On
// return n >= 1, y matches x, w is empty or of length n, and extra is not empty.
void ReadSelection(host::Call& call, Selection& s, ArrayHandle xh, ArrayHandle yh, ArrayHandle wh,
                   ArrayHandle extraH) {
  s.x = call.Input<double>(xh), s.y = call.Input<double>(yh), s.w = call.Input<double>(wh);
  s.extra = call.Input<double>(extraH);
  const int32_t n = s.x.size();
  // Length mismatch is tested before emptiness: an empty x with three y values gives
  // ErrSizeMismatch, while both empty gives ErrCountNotPositive.
  if (s.y.size() != n) throw host::CallFailure{ErrSizeMismatch};
  if (n <= 0) throw host::CallFailure{ErrCountNotPositive};
  if (s.w.size() != 0 && s.w.size() != n) throw host::CallFailure{ErrSizeMismatch};
  if (s.extra.size() <= 0) throw host::CallFailure{ErrCountNotPositive};
}

// Guards the count reported by a core before it sizes arrays. Both 0 and n are valid; a count of n
// + 1 would otherwise ask for n - m = -1 removed indices.
ErrorCode CheckKept(int32_t m, int32_t n) { return (m < 0 || m > n) ? ErrInternal : NoError; }

// Coordinate entries: In arrays of one length n >= 1 mapped to Out arrays of n.
template <size_t In, size_t Out, class Core>
ErrorCode Transform(host::Call& call, std::array<ArrayHandle, In> in, std::array<ArrayHandle, Out> out, Core&& core) {
  std::array<double*, Out> outData{};
  // The pack expansion calls Output once per handle, in the order of out, and builds the whole
  // array at once. This happens before any input is read.
  std::array<host::OutArray<double>, Out> outs = [&]<size_t... I>(std::index_sequence<I...>) {
    return std::array<host::OutArray<double>, Out>{call.Output<double>(out[I])...};
  }(std::make_index_sequence<Out>{});
  std::array<host::Vec<double>, In> v;
  for (size_t i = 0; i < In; ++i) v[i] = call.Input<double>(in[i]);
  const int32_t n = v[0].size();
  // Only the first array decides emptiness, and it is tested first: lengths 0 and 3 give
  // ErrCountNotPositive, lengths 3 and 0 give ErrSizeOutOfRange.
  if (n < 1) return ErrCountNotPositive;
  for (size_t i = 1; i < In; ++i)
    if (v[i].size() != n) return ErrSizeOutOfRange;
  // Outputs are sized only after all input lengths agree, and the pointers are taken after sizing,
  // so the core sees the final storage.
  for (size_t i = 0; i < Out; ++i) outData[i] = outs[i].Resize(n).data();
  return core(v, n, outData);
}

// A 3 x 3 matrix input: any other shape is ErrSizeOutOfRange.
host::Mat<double> Matrix3(host::Call& call, ArrayHandle h) {
  // The shape error is thrown because the return value is the matrix itself. Callers can rely on
  // nine elements.
  auto m = call.Input2D<double>(h);
  if (m.rows() != 3 || m.cols() != 3) throw host::CallFailure{ErrSizeOutOfRange};
  return m;
}

// Peak detector state in a host handle: an int32 holding the width, then the
// state's doubles (at byte 4, hence misaligned: copied with memcpy).
constexpr int32_t kControlStart = 1, kControlValleys = 2, kControlEnd = 4;
// Bounds the width before PeakDetectorStateBytes is called with it.
constexpr int32_t kMaxWidth = int32_t(1) << 30;

// state points to the caller's handle variable, *state is the handle and **state its data.
// Clearing *state makes a repeated release harmless and makes a later call without the start bit
// fail with ErrInvalidOption.
void ReleaseState(void*** state) {
  if (state && *state) {
    host::CallHostDisposeHandle(*state);
    *state = nullptr;
  }
}

}  // namespace

extern "C" {

// ---- Data selection ----
ANAKIT_EXPORT int32_t SelectRangesH(ArrayHandle x, ArrayHandle y, ArrayHandle w, ArrayHandle ranges, ArrayHandle xKept,
                                    ArrayHandle yKept, ArrayHandle wKept, ArrayHandle mask, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    Selection s = DeclareSelection(call, xKept, yKept, wKept);
    auto mo = call.Output<uint8_t>(mask);
    ReadSelection(call, s, x, y, w, ranges);
    const int32_t n = s.x.size();
    int32_t m = 0;
    // First pass: with a null mask the core only reports the count, so an error here comes before
    // any output is sized.
    if (ErrorCode e = SelectRanges(s.x.data(), n, s.extra.data(), s.extra.size(), nullptr, &m)) return e;
    if (ErrorCode e = CheckKept(m, n)) return e;
    // The mask has one flag per input point, hence n elements and not m.
    mo.Resize(n);
    // Second pass over the same data, now filling the mask that Keep uses to pick the points.
    if (ErrorCode e = SelectRanges(s.x.data(), n, s.extra.data(), s.extra.size(), mo.data(), &m)) return e;
    s.Keep(m, mo.data());
    return NoError;
  });
}

ANAKIT_EXPORT int32_t RemoveOutliersH(ArrayHandle x, ArrayHandle y, ArrayHandle w, ArrayHandle polynomial,
                                      const int32_t* method, const double* threshold, ArrayHandle xKept,
                                      ArrayHandle yKept, ArrayHandle wKept, ArrayHandle removed, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    Selection s = DeclareSelection(call, xKept, yKept, wKept);
    auto ro = call.Output<int32_t>(removed);
    ReadSelection(call, s, x, y, w, polynomial);
    const int32_t choice = call.Read(method);
    // Methods are 0, 1, 2; a negative selector is as invalid as one above 2.
    if (choice >= 3 || choice < 0) return ErrInvalidOption;
    const int32_t n = s.x.size();
    // The flags are working storage here, not an output as in SelectRangesH; the caller gets the
    // removed indices instead.
    int32_t* keep = call.Scratch<int32_t>(n);
    int32_t m = 0;
    // Missing weights reach the core as a null pointer, not as a pointer to an empty array.
    if (ErrorCode e = MarkOutliers(s.x.data(), s.y.data(), s.w.size() ? s.w.data() : nullptr, n, s.extra.data(),
                                   s.extra.size(), OutlierMethod(choice), call.Read(threshold), keep, &m))
      return e;
    if (ErrorCode e = CheckKept(m, n)) return e;
    ro.Resize(n - m);
    s.Keep(m, keep);
    // Collects zero-based indices in ascending order. With keep = {1, 0, 1, 1, 0}, n = 5 and m =
    // 3, removed has two elements, {1, 4}.
    for (int32_t i = 0, k = 0; i < n; ++i)
      if (!keep[i]) ro.data()[k++] = i;
    return NoError;
  });
}

// ---- Splines, integration, iterative solve ----
ANAKIT_EXPORT int32_t SplineSecondDerivativesH(ArrayHandle y, ArrayHandle x, const double* startSlope,
                                               const double* endSlope, ArrayHandle secondDerivatives,
                                               int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    auto out = call.Output<double>(secondDerivatives);
    auto ys = call.Input<double>(y);
    auto xs = call.Input<double>(x);
    const int32_t n = ys.size();
    if (n <= 0) return ErrCountNotPositive;
    // x is optional: an empty one is accepted and passed on as null, but a given one must match y
    // in length.
    if (xs.size() != 0 && xs.size() != n) return ErrSizeMismatch;
    const double s0 = call.Read(startSlope), s1 = call.Read(endSlope);
    out.Resize(n);
    return SplineSecondDerivatives(xs.size() ? xs.data() : nullptr, ys.data(), n, s0, s1, out.data());
  });
}

ANAKIT_EXPORT int32_t SplineEvaluateH(ArrayHandle x, ArrayHandle y, ArrayHandle secondDerivatives, const double* t,
                                      double* value, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    double* v = call.ScalarOut(value);
    auto xs = call.Input<double>(x);
    auto ys = call.Input<double>(y);
    auto y2 = call.Input<double>(secondDerivatives);
    // All three arrays must match, so x is not optional here as it is in SplineSecondDerivativesH.
    // An empty x with a filled y is ErrSizeMismatch.
    if (ys.size() != xs.size() || y2.size() != xs.size()) return ErrSizeMismatch;
    if (xs.size() <= 0) return ErrCountNotPositive;
    return SplineEvaluate(xs.data(), ys.data(), y2.data(), xs.size(), call.Read(t), v);
  });
}

ANAKIT_EXPORT int32_t IntegrateSampledH(ArrayHandle x, ArrayHandle y, const double* lower, const double* upper,
                                        double* integral, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    double* v = call.ScalarOut(integral);
    auto xs = call.Input<double>(x);
    auto ys = call.Input<double>(y);
    if (ys.size() != xs.size()) return ErrSizeMismatch;
    if (xs.size() <= 0) return ErrCountNotPositive;
    // The limits go to the core as given; this entry neither orders them nor compares them with
    // the range of x.
    return IntegrateSampled(xs.data(), ys.data(), xs.size(), call.Read(lower), call.Read(upper), v);
  });
}

ANAKIT_EXPORT int32_t IterativeSolveH(ArrayHandle a, ArrayHandle b, const double* tolerance, ArrayHandle solution,
                                      int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    auto out = call.Output<double>(solution);
    auto m = call.Input2D<double>(a);
    auto rhs = call.Input<double>(b);
    const int32_t n = m.rows();
    // The matrix must be square and b must have one value per row. A 3 x 2 matrix is
    // ErrSizeMismatch; a 0 x 0 matrix with an empty b passes on to ErrCountNotPositive.
    if (m.cols() != n || rhs.size() != n) return ErrSizeMismatch;
    if (n <= 0) return ErrCountNotPositive;
    out.Resize(n);
    return IterativeSolve(m.data(), n, rhs.data(), call.Read(tolerance), out.data());
  });
}

// ---- Coordinate transforms ----
ANAKIT_EXPORT int32_t CartesianToPolarH(ArrayHandle x, ArrayHandle y, ArrayHandle r, ArrayHandle theta,
                                        int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    // List order fixes the indices in the lambda: v[0] is x, v[1] is y, o[0] is r and o[1] is
    // theta. The other transforms follow the same rule.
    return Transform<2, 2>(call, {x, y}, {r, theta},
                           [](auto& v, int32_t n, auto& o) { return CartesianToPolar(v[0].data(), v[1].data(), n, o[0], o[1]); });
  });
}

ANAKIT_EXPORT int32_t PolarToCartesianH(ArrayHandle r, ArrayHandle theta, ArrayHandle x, ArrayHandle y,
                                        int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    // Takes r and theta in the order CartesianToPolarH delivers them.
    return Transform<2, 2>(call, {r, theta}, {x, y},
                           [](auto& v, int32_t n, auto& o) { return PolarToCartesian(v[0].data(), v[1].data(), n, o[0], o[1]); });
  });
}

ANAKIT_EXPORT int32_t CartesianToSphericalH(ArrayHandle x, ArrayHandle y, ArrayHandle z, ArrayHandle r,
                                            ArrayHandle theta, ArrayHandle phi, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    // The output order r, theta, phi is the input order of SphericalToCartesianH, so keep the two
    // in step.
    return Transform<3, 3>(call, {x, y, z}, {r, theta, phi}, [](auto& v, int32_t n, auto& o) {
      return CartesianToSpherical(v[0].data(), v[1].data(), v[2].data(), n, o[0], o[1], o[2]);
    });
  });
}

ANAKIT_EXPORT int32_t SphericalToCartesianH(ArrayHandle r, ArrayHandle theta, ArrayHandle phi, ArrayHandle x,
                                            ArrayHandle y, ArrayHandle z, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return Transform<3, 3>(call, {r, theta, phi}, {x, y, z}, [](auto& v, int32_t n, auto& o) {
      return SphericalToCartesian(v[0].data(), v[1].data(), v[2].data(), n, o[0], o[1], o[2]);
    });
  });
}

ANAKIT_EXPORT int32_t Rotate2DH(ArrayHandle x, ArrayHandle y, const double* angle, const double* centreX,
                                const double* centreY, ArrayHandle xOut, ArrayHandle yOut, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    // The scalars are read once the outputs are declared, so a missing one empties them.
    return Transform<2, 2>(call, {x, y}, {xOut, yOut}, [&](auto& v, int32_t n, auto& o) {
      const double t = call.Read(angle), cx = call.Read(centreX), cy = call.Read(centreY);
      return Rotate2D(v[0].data(), v[1].data(), n, t, cx, cy, o[0], o[1]);
    });
  });
}

ANAKIT_EXPORT int32_t Rotate3DH(ArrayHandle x, ArrayHandle y, ArrayHandle z, ArrayHandle matrix, ArrayHandle xOut,
                                ArrayHandle yOut, ArrayHandle zOut, int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    return Transform<3, 3>(call, {x, y, z}, {xOut, yOut, zOut}, [&](auto& v, int32_t n, auto& o) {
      // Read inside the core lambda, so mismatched point arrays are reported before a wrong matrix
      // shape. The local m keeps the matrix alive while Rotate3D uses its data.
      auto m = Matrix3(call, matrix);
      return Rotate3D(v[0].data(), v[1].data(), v[2].data(), n, m.data(), o[0], o[1], o[2]);
    });
  });
}

ANAKIT_EXPORT int32_t MatrixToEulerZyxH(ArrayHandle matrix, double* yaw, double* pitch, double* roll,
                                        int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    double* z = call.ScalarOut(yaw);
    double* y = call.ScalarOut(pitch);
    double* x = call.ScalarOut(roll);
    // The temporary matrix lives until the end of the full expression, so its data pointer stays
    // valid during the call.
    return MatrixToEulerZyx(Matrix3(call, matrix).data(), z, y, x);
  });
}

ANAKIT_EXPORT int32_t EulerZyxToMatrixH(const double* yaw, const double* pitch, const double* roll, ArrayHandle matrix,
                                        int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    auto m = call.Output2D<double>(matrix);
    const double z = call.Read(yaw), y = call.Read(pitch), x = call.Read(roll);
    // Gives the 3 x 3 shape that Matrix3 demands, so the result can be passed on to Rotate3DH or
    // MatrixToEulerZyxH.
    m.Resize(3, 3);
    return EulerZyxToMatrix(z, y, x, m.data());
  });
}

// ---- Peak detector ----
// control: bit 0 starts a stream (sizes or creates the state handle), bit 1 (read
// at the start) detects valleys instead of peaks, bit 2 ends it (releases the
// handle and clears *state). Any error releases the handle and clears *state too.
ANAKIT_EXPORT int32_t PeakDetectorH(ArrayHandle block, const double* threshold, const int32_t* width, void*** state,
                                    const int32_t* control, ArrayHandle locations, ArrayHandle values,
                                    ArrayHandle secondDerivatives, int32_t* status) {
  // The wrapper writes to a local code because the result is needed afterwards to decide on the
  // release, even when the caller passes no status.
  int32_t code = 0;
  bool end = false;
  host::WithStatusPointer(&code, kPolicy, [&](host::Call& call) {
    auto lo = call.Output<double>(locations);
    auto vo = call.Output<double>(values);
    auto co = call.Output<double>(secondDerivatives);
    const int32_t bits = call.Read(control);
    // Set before the checks below, so the request to end is known however the lambda exits later.
    end = (bits & kControlEnd) != 0;
    const int32_t w = call.Read(width);
    const double level = call.Read(threshold);
    if (w < 3 || w > kMaxWidth) return ErrInvalidOption;
    if (!state) return ErrInvalidOption;
    // 64-bit sizes: widths near 2^30 need more bytes than a host handle can hold.
    const int64_t stateBytes = (PeakDetectorStateBytes(w) + 7) / 8 * 8;
    const int64_t hostBytes = stateBytes + int64_t(sizeof(int32_t));
    if (hostBytes > std::numeric_limits<int32_t>::max()) return ErrOutOfMemory;
    // The detector works on this aligned copy; the handle's doubles are only ever moved by memcpy.
    double* s = call.Scratch<double>(stateBytes / 8);
    if (bits & kControlStart) {
      // Starting with a handle left from an earlier stream resizes and reuses it, so a restart
      // does not need an end first.
      if (*state) {
        if (host::CallHostSetHandleSize(*state, int32_t(hostBytes)) != 0) return ErrOutOfMemory;
      } else {
        *state = host::CallHostNewHandle(int32_t(hostBytes));
        if (!*state) return ErrOutOfMemory;
      }
      if (!**state) return ErrOutOfMemory;
      if (ErrorCode e = PeakDetectorStart(s, w, (bits & kControlValleys) != 0)) return e;
      // Only the width is stored now. The state itself is copied in after the run, once it
      // includes this block.
      std::memcpy(**state, &w, sizeof(int32_t));
    } else {
      if (!*state || !**state) return ErrInvalidOption;
      int32_t stored = 0;
      std::memcpy(&stored, **state, sizeof(int32_t));
      // The width determines the state size, so it must match before that many bytes are copied
      // out. A stream started with width 5 and continued with 7 ends here, and its handle is
      // released.
      if (stored != w) return ErrInvalidOption;
      std::memcpy(s, static_cast<const char*>(**state) + sizeof(int32_t), size_t(stateBytes));
    }
    auto samples = call.Input<double>(block);
    const int32_t n = samples.size();
    // Reserves room for one detection per sample, as the number found is known only after the run;
    // SetCount then sets the real length.
    lo.Reserve(n), vo.Reserve(n), co.Reserve(n);
    int32_t found = 0;
    if (ErrorCode e = PeakDetectorRun(s, samples.data(), n, level, lo.data(), vo.data(), co.data(), &found)) return e;
    lo.SetCount(found), vo.SetCount(found), co.SetCount(found);
    // Saves the advanced state so the next block continues where this one stopped.
    std::memcpy(static_cast<char*>(**state) + sizeof(int32_t), s, size_t(stateBytes));
    return NoError;
  });
  // Runs after the wrapper so that it covers both a failed call and a successful last block. A
  // null state is tolerated by ReleaseState.
  if (code < 0 || end) ReleaseState(state);
  if (status) *status = code;
  // The outcome travels only through status; unlike the other entries, this one does not return
  // the wrapper's result.
  return 0;
}

// ---- Reduction ----
ANAKIT_EXPORT int32_t BlockMeansH(ArrayHandle x, const double* minFraction, const int32_t* factor, ArrayHandle means,
                                  int32_t* status) {
  return host::WithStatusPointer(status, kPolicy, [&](host::Call& call) {
    auto out = call.Output<double>(means);
    auto xs = call.Input<double>(x);
    const int32_t f = call.Read(factor);
    const double fraction = call.Read(minFraction);
    const int32_t n = xs.size();
    if (n <= 0) return ErrCountNotPositive;
    // The factor must be below n, so with n = 10 the values 1 to 9 are accepted and 10 is not.
    if (f < 1 || f >= n) return ErrFactorOutOfRange;
    // Allows for a partial last block: n = 10 and f = 3 give 10 / 3 + 1 = 4 slots, three full
    // blocks and one of a single sample. When f divides n, one slot is spare.
    out.Reserve(n / f + 1);
    int32_t count = 0;
    ErrorCode e = BlockMeans(xs.data(), n, f, fraction, out.data(), &count);
    // The count is applied before the code is returned, so there is no early exit on error; count
    // starts at 0 in case the core does not set it.
    out.SetCount(count);
    return e;
  });
}

}  // extern "C"
