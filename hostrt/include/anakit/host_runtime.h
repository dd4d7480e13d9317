/* The reference host runtime (libanakit-host.so).
 *
 * It exports the five host entry points the library binds by name, and a small C
 * API with which any C, C++ or Python (ctypes) program can act as the host: create,
 * read and free host arrays and instance-data cells, and dispose of call sites
 * (running the cleanups the library registered). For tests it can fail the k-th
 * resize and move every block on resize. Blocks come from malloc, so 1-D elements
 * sit at byte 4 of an allocation and are misaligned, as with real hosts. */
#ifndef ANAKIT_HOST_RUNTIME_H
#define ANAKIT_HOST_RUNTIME_H

#include <stddef.h>
#include <stdint.h>

#include "anakit/anakit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The five host entry points ---- */
ANAKIT_EXPORT int32_t HostResizeArray(int32_t typeCode, int32_t numDims, ArrayHandle* handle, int32_t count);
ANAKIT_EXPORT int32_t HostRegisterCleanup(void (*callback)(void*), void* context, int32_t mode);
ANAKIT_EXPORT void** HostNewHandle(int32_t size);
ANAKIT_EXPORT int32_t HostSetHandleSize(void** handle, int32_t size);
ANAKIT_EXPORT int32_t HostDisposeHandle(void** handle);

/* ---- Arrays ----
 * dims holds numDims sizes (1..3); data holds their product of elements of the
 * type, or is NULL for zeros. Returns NULL when memory runs out. */
ANAKIT_EXPORT ArrayHandle AnakitHostNewArray(int32_t typeCode, int32_t numDims, const int32_t* dims, const void* data);
ANAKIT_EXPORT ArrayHandle AnakitHostNewVector(int32_t typeCode, int32_t count, const void* data);
ANAKIT_EXPORT ArrayHandle AnakitHostNewMatrix(int32_t typeCode, int32_t rows, int32_t cols, const void* data);
/* A 1-D array of count records of elementBytes each (type code 0: it cannot be
 * resized), for entries that take arrays of packed records. */
ANAKIT_EXPORT ArrayHandle AnakitHostNewRecordVector(int32_t count, int32_t elementBytes, const void* data);
/* A handle whose master pointer is NULL: reads as empty, takes a block on resize. */
ANAKIT_EXPORT ArrayHandle AnakitHostNewEmptyArray(int32_t typeCode, int32_t numDims);
ANAKIT_EXPORT void AnakitHostFreeArray(ArrayHandle handle);
/* Dimension count the array was made with, and its current sizes (as written in its block). */
ANAKIT_EXPORT int32_t AnakitHostArrayRank(ArrayHandle handle);
ANAKIT_EXPORT int32_t AnakitHostArrayDim(ArrayHandle handle, int32_t index);
ANAKIT_EXPORT int64_t AnakitHostArrayCount(ArrayHandle handle);
ANAKIT_EXPORT int32_t AnakitHostArrayType(ArrayHandle handle);
/* Copies at most maxElements elements into out; returns the number copied. */
ANAKIT_EXPORT int64_t AnakitHostReadArray(ArrayHandle handle, void* out, int64_t maxElements);
/* Address of the element area (byte 4 * rank of the block); NULL for an empty handle. */
ANAKIT_EXPORT void* AnakitHostArrayBytes(ArrayHandle handle);

/* ---- Instance-data cells and call-site disposal ---- */
ANAKIT_EXPORT InstanceDataPtr AnakitHostNewInstanceCell(void);
/* Runs, in registration order, every cleanup registered with this cell's content as
 * context (or every cleanup when cell is NULL), then frees the cell. */
ANAKIT_EXPORT void AnakitHostDisposeCallSite(InstanceDataPtr cell);
/* Runs and forgets every registered cleanup. */
ANAKIT_EXPORT void AnakitHostRunCleanups(void);
ANAKIT_EXPORT int32_t AnakitHostPendingCleanups(void);

/* ---- Test controls ---- */
/* The k-th HostResizeArray from now (1 = the next) fails with result 1; 0 disables. */
ANAKIT_EXPORT void AnakitHostFailResizeAt(int32_t k);
/* Nonzero: every resize moves the block to a new allocation (old one freed). */
ANAKIT_EXPORT void AnakitHostSetMoveOnResize(int32_t enabled);
/* Resizes (and new handles) asking for more than this many bytes fail; 0 = no cap. */
ANAKIT_EXPORT void AnakitHostSetAllocationCap(int64_t bytes);
/* New and resized blocks start this many bytes (0..63) past the allocation, so their
 * sizes and elements are misaligned for any type; 0 restores malloc's alignment. */
ANAKIT_EXPORT void AnakitHostSetBlockOffset(int32_t bytes);
/* Number of HostResizeArray calls so far. */
ANAKIT_EXPORT int64_t AnakitHostResizeCount(void);
/* Live blocks and handles made through this runtime (leak checks). */
ANAKIT_EXPORT int64_t AnakitHostLiveAllocations(void);

#ifdef __cplusplus
}
#endif

#endif
