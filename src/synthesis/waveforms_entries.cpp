// Host entries of the periodic waveforms and the patterns.
#include "anakit/anakit.h"
#include "anakit/synthesis.hpp"
#include "host/wrapper.hpp"
#include "synthesis/generator_entry.hpp"

using namespace anakit;

namespace {

// A periodic waveform: the host's phase advances only when the core succeeds.
template <class Core>
int32_t Waveform(ArrayHandle out, const int32_t* count, double* phase, int32_t* status, Core core) {
  return Generate(out, count, status, [&](host::Call& call, int32_t n, double* o) {
    double p = call.Read(phase);
    ErrorCode e = core(call, n, &p, o);
    if (e == 0) *phase = p;
    return e;
  });
}

}  // namespace

extern "C" {

ANAKIT_EXPORT int32_t SineWaveH(ArrayHandle out, const int32_t* count, const double* amplitude,
                                const double* frequency, double* phase, int32_t* status) {
  return Waveform(out, count, phase, status, [&](host::Call& call, int32_t n, double* p, double* o) {
    return SineWave(n, call.Read(amplitude), call.Read(frequency), p, o);
  });
}

ANAKIT_EXPORT int32_t SquareWaveH(ArrayHandle out, const int32_t* count, const double* amplitude,
                                  const double* frequency, double* phase, const double* duty, int32_t* status) {
  return Waveform(out, count, phase, status, [&](host::Call& call, int32_t n, double* p, double* o) {
    return SquareWave(n, call.Read(amplitude), call.Read(frequency), p, call.Read(duty), o);
  });
}

ANAKIT_EXPORT int32_t TriangleWaveH(ArrayHandle out, const int32_t* count, const double* amplitude,
                                    const double* frequency, double* phase, int32_t* status) {
  return Waveform(out, count, phase, status, [&](host::Call& call, int32_t n, double* p, double* o) {
    return TriangleWave(n, call.Read(amplitude), call.Read(frequency), p, o);
  });
}

ANAKIT_EXPORT int32_t SawtoothWaveH(ArrayHandle out, const int32_t* count, const double* amplitude,
                                    const double* frequency, double* phase, int32_t* status) {
  return Waveform(out, count, phase, status, [&](host::Call& call, int32_t n, double* p, double* o) {
    return SawtoothWave(n, call.Read(amplitude), call.Read(frequency), p, o);
  });
}

ANAKIT_EXPORT int32_t ArbitraryWaveH(ArrayHandle out, const int32_t* count, const double* amplitude,
                                     const double* frequency, double* phase, ArrayHandle table,
                                     const int32_t* interpolation, int32_t* status) {
  return host::WithStatusPointer(status, kGeneratorPolicy, [&](host::Call& call) {
    auto o = call.Output<double>(out);
    int32_t n = call.Read(count);
    if (n <= 0) return ErrCountNotPositive;
    auto t = call.Input<double>(table);
    double p = call.Read(phase);
    o.Resize(n);
    ErrorCode e = ArbitraryWave(n, call.Read(amplitude), call.Read(frequency), &p, t.data(), t.size(),
                                call.Read(interpolation), o.data());
    if (e == 0) *phase = p;
    return e;
  });
}

ANAKIT_EXPORT int32_t SinePatternH(ArrayHandle out, const int32_t* count, const double* amplitude,
                                   const double* phase, const double* cycles, int32_t* status) {
  return Generate(out, count, status, [&](host::Call& call, int32_t n, double* o) {
    return SinePattern(n, call.Read(amplitude), call.Read(phase), call.Read(cycles), o);
  });
}

ANAKIT_EXPORT int32_t SquarePatternH(ArrayHandle out, const int32_t* count, const double* amplitude,
                                     const double* duty, const double* cycles, int32_t* status) {
  return host::WithStatusPointer(status, kGeneratorPolicy, [&](host::Call& call) {
    auto o = call.Output<double>(out);
    int32_t n = call.Read(count);
    if (n <= 0) return ErrCountNotPositive;
    double d = call.Read(duty), c = call.Read(cycles);
    if (!(d > 0.0)) return ErrDutyCycleNotPositive;
    if (!(c > 0.0) || c > n / 2) return ErrCyclesOutOfRange;
    o.Resize(n);
    return SquarePattern(n, d, c, call.Read(amplitude), o.data());
  });
}

ANAKIT_EXPORT int32_t ChirpPatternH(ArrayHandle out, const int32_t* count, const double* amplitude, const double* f1,
                                    const double* f2, int32_t* status) {
  return Generate(out, count, status, [&](host::Call& call, int32_t n, double* o) {
    return ChirpPattern(n, call.Read(amplitude), call.Read(f1), call.Read(f2), o);
  });
}

ANAKIT_EXPORT int32_t SincPatternH(ArrayHandle out, const int32_t* count, const double* amplitude,
                                   const double* delay, const double* dt, int32_t* status) {
  return Generate(out, count, status, [&](host::Call& call, int32_t n, double* o) {
    return SincPattern(n, call.Read(amplitude), call.Read(delay), call.Read(dt), o);
  });
}

ANAKIT_EXPORT int32_t ImpulsePatternH(ArrayHandle out, const int32_t* count, const double* amplitude,
                                      const int32_t* delay, int32_t* status) {
  return Generate(out, count, status, [&](host::Call& call, int32_t n, double* o) {
    return ImpulsePattern(n, call.Read(amplitude), call.Read(delay), o);
  });
}

ANAKIT_EXPORT int32_t PulsePatternH(ArrayHandle out, const int32_t* count, const double* amplitude,
                                    const int32_t* delay, const int32_t* width, int32_t* status) {
  return Generate(out, count, status, [&](host::Call& call, int32_t n, double* o) {
    return PulsePattern(n, call.Read(amplitude), call.Read(delay), call.Read(width), o);
  });
}

ANAKIT_EXPORT int32_t RampPatternH(ArrayHandle out, const int32_t* count, const double* start, const double* end,
                                   int32_t* status) {
  return host::WithStatusPointer(status, kGeneratorPolicy, [&](host::Call& call) {
    auto o = call.Output<double>(out);
    int32_t n = call.Read(count);
    if (n < 2) return ErrCountTooSmall;
    o.Resize(n);
    return RampPattern(n, call.Read(start), call.Read(end), 0, o.data());
  });
}

ANAKIT_EXPORT int32_t RampPatternExH(ArrayHandle out, int32_t count, double start, double end, int32_t excludeEnd) {
  return host::Returned([&](host::Call& call) {
    auto o = call.Output<double>(out);
    if (count < 2) return ErrCountTooSmall;
    o.Resize(count);
    return RampPattern(count, start, end, excludeEnd, o.data());
  });
}

}  // extern "C"
