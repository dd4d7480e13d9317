// Host entries of the resampler. The packed host records are read and written
// field by field through copies; nothing forms a pointer to a packed member.
#include <cstring>
#include <type_traits>

#include "anakit/anakit.h"
#include "anakit/resampler.hpp"
#include "host/wrapper.hpp"

using namespace anakit;

namespace {

// The record's taps and time, and back; ratio and nearest change only at a reset.
void TapsToRecord(const ResamplerTaps& w, ResamplerState& st) {
  st.step = w.step;
  st.left = w.left;
  st.right = w.right;
  st.frac = w.frac;
  st.pos = w.pos;
}

void RecordToTaps(const ResamplerState& st, ResamplerTaps& w) {
  w.step = st.step;
  w.left = st.left;
  w.right = st.right;
  w.frac = st.frac;
  w.pos = st.pos;
  w.nearest = st.nearest;
  w.ratio = st.ratio;
}

template <class T>
int32_t StreamEntry(ArrayHandle input, ResamplerState* state, const ResampleSpec* config, int32_t reset,
                    ArrayHandle output, int32_t* produced, int32_t stretch) {
  if (produced) *produced = 0;
  return host::Returned([&](host::Call& call) -> ErrorCode {
    // Outputs made before ErrOutputBufferFull stay; the state arrays are left as
    // they were on any failure.
    auto out = call.Output<T>(output, host::OnFailure::CopyBack);
    if (!state || !config) return ErrInvalidOption;
    ResampleSpec sp;
    ResamplerState st;
    std::memcpy(&sp, config, sizeof sp);
    std::memcpy(&st, state, sizeof st);
    auto table = call.Input<double>(sp.table);
    const ResampleKernel kernel{table.data(), table.size(), sp.oversampling};

    ResamplerWorkingState<T> w;
    auto bind = [&w](T* history, int32_t historySize, double* coefficients, int32_t coefficientSize) {
      w.history = history;
      w.historyCapacity = historySize;
      w.coefficients = coefficients;
      w.coefficientCapacity = coefficientSize;
    };
    if (reset) {
      if (ErrorCode e = ResampleStreamReset(kernel, sp.ratio, sp.startOffset, sp.nearest, &w)) return e;
      st.fill = 0;
      TapsToRecord(w, st);
      st.nearest = w.nearest;
      st.ratio = w.ratio;
      // The record describes the fresh stream from here on, whatever follows.
      std::memcpy(state, &st, sizeof st);
      call.KeepOnFailure(state, sizeof st);
      const int64_t size = int64_t(w.left) + w.right + 1;
      auto history = call.Output<T>(st.history, host::OnFailure::Keep);
      auto coefficients = call.Output<double>(st.coefficients, host::OnFailure::Keep);
      history.Resize(size);
      coefficients.Resize(size);
      bind(history.data(), history.size(), coefficients.data(), coefficients.size());
    } else {
      // The record changes only when the whole call succeeds, the copy-back of the
      // history included.
      call.KeepOnFailure(state, sizeof st);
      RecordToTaps(st, w);
      // Copied in, and back on success only.
      auto history = call.InOut<T>(st.history, host::OnFailure::Keep);
      auto coefficients = call.InOut<double>(st.coefficients, host::OnFailure::Keep);
      bind(history.data(), history.size(), coefficients.data(), coefficients.size());
    }
    w.fill = st.fill;

    auto x = call.Input<T>(input);
    int64_t capacity;
    if (ErrorCode e = ResampleStreamCapacity(x.size(), w.fill, w.historyCapacity, w.pos, w.frac, w.ratio, &capacity))
      return e;
    out.Resize(capacity);
    int32_t made = 0;
    ErrorCode e;
    if constexpr (std::is_same_v<T, Complex>)
      e = ResampleStreamComplex(x.data(), x.size(), kernel, w, out.data(), out.size(), &made, stretch);
    else
      e = ResampleStream(x.data(), x.size(), kernel, w, out.data(), out.size(), &made, stretch);
    if (produced) *produced = made;
    if (e != 0) return e;
    st.fill = w.fill;
    TapsToRecord(w, st);
    std::memcpy(state, &st, sizeof st);
    return 0;
  });
}

// Outputs over the times (out null) or into out, sized to the times.
template <class T>
int32_t TimesEntry(ArrayHandle input, ArrayHandle output, ArrayHandle times, const ResampleTimesSpec* config,
                   double* previousTime, int32_t* produced, int32_t* consumed) {
  return host::Returned([&](host::Call& call) -> ErrorCode {
    // Nothing reaches the host's scalars unless the whole call succeeds.
    int32_t* made = call.IntOut(produced, 0);
    int32_t* used = call.IntOut(consumed, 0);
    *made = *used = 0;
    T* out = nullptr;
    auto o = call.Output<Complex>(output);
    auto t = call.InOut<double>(times);
    if (!config) return ErrInvalidOption;
    ResampleTimesSpec sp;
    std::memcpy(&sp, config, sizeof sp);
    if constexpr (std::is_same_v<T, Complex>) out = o.Resize(t.size()).data();
    auto x = call.Input<T>(input);
    auto table = call.Input<double>(sp.table);
    const ResampleKernel kernel{table.data(), table.size(), sp.oversampling};
    double* tp = call.ScalarOut(previousTime, call.Read(previousTime));
    if constexpr (std::is_same_v<T, Complex>)
      return ResampleAtTimesComplex(x.data(), x.size(), t.data(), t.size(), kernel, sp.nearest, sp.stretch, tp, out,
                                    made, used);
    else
      return ResampleAtTimes(x.data(), x.size(), t.data(), t.size(), kernel, sp.nearest, sp.stretch, tp, made, used);
  });
}

}  // namespace

extern "C" {

ANAKIT_EXPORT int32_t ResampleStreamH(ArrayHandle input, ResamplerState* state, const ResampleSpec* config,
                                      int32_t reset, ArrayHandle output, int32_t* produced, int32_t stretch) {
  return StreamEntry<double>(input, state, config, reset, output, produced, stretch);
}

ANAKIT_EXPORT int32_t ResampleStreamComplexH(ArrayHandle input, ResamplerState* state, const ResampleSpec* config,
                                             int32_t reset, ArrayHandle output, int32_t* produced, int32_t stretch) {
  return StreamEntry<Complex>(input, state, config, reset, output, produced, stretch);
}

ANAKIT_EXPORT int32_t ResampleAtTimesH(ArrayHandle input, ArrayHandle times, const ResampleTimesSpec* config,
                                       double* previousTime, int32_t* produced, int32_t* consumed) {
  return TimesEntry<double>(input, nullptr, times, config, previousTime, produced, consumed);
}

ANAKIT_EXPORT int32_t ResampleAtTimesComplexH(ArrayHandle input, ArrayHandle output, ArrayHandle times,
                                              const ResampleTimesSpec* config, double* previousTime, int32_t* produced,
                                              int32_t* consumed) {
  return TimesEntry<Complex>(input, output, times, config, previousTime, produced, consumed);
}

}  // extern "C"
