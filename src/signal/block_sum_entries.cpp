// Host entries of the block sums.
#include <cstring>

#include "anakit/anakit.h"
#include "anakit/streaming.hpp"
#include "host/wrapper.hpp"

using namespace anakit;

namespace {

// The host's carried sum as doubles: one, or the real and imaginary parts.
double* Parts(double* p) { return p; }
double* Parts(AnakitComplex* p) { return p ? &p->re : nullptr; }

// The carried sum and count change only when the whole call succeeds (a failed
// repack of the data restores them); the data keeps its size.
template <class T, class HostT, class Core>
int32_t BlockSumEntry(ArrayHandle data, int32_t blockLength, HostT* partialSum, int32_t* partialCount,
                      int32_t reset, int32_t* sumCount, Core core) {
  return host::Returned([&](host::Call& call) -> ErrorCode {
    int32_t* sums = call.IntOut(sumCount, 0);
    *sums = 0;
    auto x = call.InOut<T>(data);
    double* parts = Parts(partialSum);
    if (!parts) return ErrInvalidOption;
    constexpr int kParts = sizeof(T) / sizeof(double);
    for (int k = 0; k < kParts; ++k) call.ScalarOut(parts + k, parts[k]);
    int32_t* carried = call.IntOut(partialCount, call.Read(partialCount));
    T sum;
    std::memcpy(static_cast<void*>(&sum), parts, sizeof(T));
    ErrorCode e = core(x.data(), x.size(), blockLength, &sum, carried, reset, sums);
    if (e == 0) std::memcpy(parts, &sum, sizeof(T));
    return e;
  });
}

}  // namespace

extern "C" {

ANAKIT_EXPORT int32_t BlockSumH(ArrayHandle data, int32_t blockLength, double* partialSum, int32_t* partialCount,
                                int32_t reset, int32_t* sumCount) {
  return BlockSumEntry<double>(data, blockLength, partialSum, partialCount, reset, sumCount, BlockSum);
}

ANAKIT_EXPORT int32_t BlockSumComplexH(ArrayHandle data, int32_t blockLength, AnakitComplex* partialSum,
                                       int32_t* partialCount, int32_t reset, int32_t* sumCount) {
  return BlockSumEntry<Complex>(data, blockLength, partialSum, partialCount, reset, sumCount, BlockSumComplex);
}

}  // extern "C"
