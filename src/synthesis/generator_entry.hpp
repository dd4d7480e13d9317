// The shape shared by the generator entries: the output is sized to count before
// the core runs and emptied on any failure.
#pragma once

#include "anakit/anakit.h"
#include "host/wrapper.hpp"

namespace anakit {

// A status-pointer generator returns the host's error when a resize failed (the
// status then reads ErrOutOfMemory), 0 otherwise.
inline constexpr host::Policy kGeneratorPolicy{.result = host::EntryResult::HostResizeError};

// A status-pointer entry writing count doubles: count <= 0 is refused first.
template <class Core>
int32_t Generate(ArrayHandle out, const int32_t* count, int32_t* status, Core core) {
  return host::WithStatusPointer(status, kGeneratorPolicy, [&](host::Call& call) {
    auto o = call.Output<double>(out);
    int32_t n = call.Read(count);
    if (n <= 0) return ErrCountNotPositive;
    o.Resize(n);
    return core(call, n, o.data());
  });
}

}  // namespace anakit
