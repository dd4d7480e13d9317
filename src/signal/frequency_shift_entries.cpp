// Host entries of the frequency shift.
#include "anakit/anakit.h"
#include "anakit/streaming.hpp"
#include "host/wrapper.hpp"

using namespace anakit;

extern "C" {

// The carried phase changes only when the whole call succeeds: it is restored if
// anything, the repack of the data included, fails.
ANAKIT_EXPORT int32_t FrequencyShiftH(ArrayHandle data, double f, double fs, double* phase) {
  return host::Returned([&](host::Call& call) {
    auto x = call.InOut<Complex>(data);
    double* p = call.ScalarOut(phase, call.Read(phase));
    return FrequencyShift(x.data(), x.size(), f, fs, p);
  });
}

ANAKIT_EXPORT int32_t FrequencyShiftRealH(ArrayHandle data, double f, double fs, double* phase, ArrayHandle out) {
  return host::Returned([&](host::Call& call) {
    auto o = call.Output<Complex>(out);
    auto x = call.Input<double>(data);
    o.Resize(x.size());
    if (x.size() == 0) return 0;
    double* p = call.ScalarOut(phase, call.Read(phase));
    return FrequencyShiftReal(x.data(), x.size(), f, fs, p, o.data());
  });
}

}  // extern "C"
