// The BLAS/LAPACK function table, bound at attach from the companion libraries.
#pragma once

#include <complex>

#ifndef lapack_complex_double
#define lapack_complex_double std::complex<double>
#endif
#ifndef lapack_complex_float
#define lapack_complex_float std::complex<float>
#endif
#include <cblas.h>
#include <lapack.h>

#include "anakit/anakit.h"
#include "host/blas_fortran.h"

namespace anakit {

struct LinalgTable {
#define ANAKIT_LINALG_ROUTINE(name) decltype(&::name) name = nullptr;
#include "host/linalg_routines.def"
#undef ANAKIT_LINALG_ROUTINE
};

// The bound table, or null when the runtime could not be loaded: callers return
// ErrInternal after their argument checks.
ANAKIT_EXPORT const LinalgTable* Linalg();

namespace detail {
// Looks every routine up in the given modules, first match wins. False (table left
// partly filled) when one is missing from all of them.
ANAKIT_EXPORT bool BindLinalgTable(void* const* modules, int moduleCount, LinalgTable* table);
// Whether the runtime in these modules may run in several threads at once. A
// sequential OpenBLAS may not: it keeps one unguarded pool of work buffers.
ANAKIT_EXPORT bool LinalgRuntimeReentrant(void* const* modules, int moduleCount);
// Turns a bound table into one whose routines run one at a time, each call holding
// one process-wide lock (for a runtime that is not reentrant). Call once, at attach.
ANAKIT_EXPORT void SerializeLinalgTable(LinalgTable* table);
// Installs a table (a fake, in tests) and returns the one it replaces.
ANAKIT_EXPORT const LinalgTable* InstallLinalgTable(const LinalgTable* table);
}  // namespace detail

}  // namespace anakit
