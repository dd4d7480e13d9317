// Host entries of the cascaded moving sums.
#include "anakit/anakit.h"
#include "anakit/streaming.hpp"
#include "host/wrapper.hpp"

using namespace anakit;

namespace {

// The state (sums: S values, history: S x L, position) is rebuilt, zeroed, on reset
// or when it does not fit S and L; a window below 1 or no stage does nothing.
template <class T, class Core>
int32_t MovingSumEntry(ArrayHandle data, int32_t stages, int32_t window, ArrayHandle sums, ArrayHandle history,
                       int32_t* position, int32_t reset, Core core) {
  return host::Returned([&](host::Call& call) -> ErrorCode {
    // The data goes through the layer even when nothing is to be done, so the host
    // gets back a well-formed block whatever sizes it passed.
    auto x = call.InOut<T>(data);
    if (stages < 1 || window < 1 || (window == 1 && !reset)) {
      // Untouched unless the data cannot be given back: then emptied like the data.
      call.EmptyOnFailure(sums, host::TypeCodeOf<T>(), 1);
      call.EmptyOnFailure(history, host::TypeCodeOf<T>(), 2);
      return 0;
    }
    const bool rebuild = reset || !position || host::DimSize(sums, 0) != stages ||
                         host::DimSize(history, 0) != stages || host::DimSize(history, 1) != window ||
                         *position < 0 || *position >= window;
    T* s;
    T* h;
    if (rebuild) {
      // Both state arrays are declared before anything can fail, so both are emptied.
      auto newSums = call.Output<T>(sums);
      auto newHistory = call.Output2D<T>(history);
      if (!position) return ErrInvalidOption;
      s = newSums.Resize(stages).data();
      h = newHistory.Resize(stages, window).data();
    } else {
      s = call.InOut<T>(sums).data();
      h = call.InOut2D<T>(history).data();
    }
    // The host's position changes only when the whole call succeeds.
    int32_t* p = call.IntOut(position, *position);
    *p = rebuild ? 0 : *position;
    return core(x.data(), x.size(), stages, window, s, h, p);
  });
}

}  // namespace

extern "C" {

ANAKIT_EXPORT int32_t CascadedMovingSumH(ArrayHandle data, int32_t stages, int32_t window, ArrayHandle sums,
                                         ArrayHandle history, int32_t* position, int32_t reset) {
  return MovingSumEntry<double>(data, stages, window, sums, history, position, reset, CascadedMovingSum);
}

ANAKIT_EXPORT int32_t CascadedMovingSumComplexH(ArrayHandle data, int32_t stages, int32_t window, ArrayHandle sums,
                                                ArrayHandle history, int32_t* position, int32_t reset) {
  return MovingSumEntry<Complex>(data, stages, window, sums, history, position, reset, CascadedMovingSumComplex);
}

}  // extern "C"
