/* A program that is its own host: it exports the five host entry points itself, keeps
 * its arrays in blocks of its own (int32 sizes, then the elements) and runs the
 * cleanups the library registers when it disposes of a call site. The library finds
 * the entry points in the executable because it exports HostResizeArray (link with
 * -rdynamic, and give the functions default visibility).
 *
 * It checks its results against closed forms (a convolution worked by hand, the DFT of
 * a unit impulse) and exits non-zero on a mismatch. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "anakit/anakit.h"

#define HOST_EXPORT __attribute__((visibility("default")))

/* ---- Arrays: a handle is a pointer to the master pointer of a block ---- */

static size_t element_width(int32_t typeCode) {
  switch (typeCode) {
    case AnakitTypeInt32: case AnakitTypeUInt32: return 4;
    case AnakitTypeUInt8: return 1;
    case AnakitTypeDouble: return 8;
    case AnakitTypeComplex: return 16;
    default: return 0;
  }
}

static int64_t block_count(const void* block, int32_t numDims) {
  int64_t count = 1;
  for (int32_t d = 0; d < numDims; ++d) {
    int32_t size;
    memcpy(&size, (const char*)block + 4 * d, 4);
    count *= size > 0 ? size : 0;
  }
  return count;
}

static ArrayHandle new_vector(int32_t count, const double* values) {
  ArrayHandle h = malloc(sizeof *h);
  char* block = malloc(4 + (size_t)count * 8);
  if (!h || !block) exit(1);
  memcpy(block, &count, 4);
  if (count > 0) memcpy(block + 4, values, (size_t)count * 8); /* bytes only: elements are misaligned */
  *h = (AnakitArrayBlock*)block;
  return h;
}

static int32_t read_vector(ArrayHandle h, double* out, int32_t max) {
  if (!*h) return 0;
  int32_t n = (int32_t)block_count(*h, 1);
  if (n > max) n = max;
  memcpy(out, (const char*)*h + 4, (size_t)n * 8);
  return n;
}

static void free_array(ArrayHandle h) {
  free(*h);
  free(h);
}

/* The block may move; the library writes the sizes after a successful resize. */
HOST_EXPORT int32_t HostResizeArray(int32_t typeCode, int32_t numDims, ArrayHandle* handle, int32_t count) {
  size_t width = element_width(typeCode);
  if (!handle || !*handle || width == 0 || numDims < 1 || numDims > 3 || count < 0) return 1;
  size_t bytes = 4 * (size_t)numDims + (size_t)count * width;
  void* block = realloc(**handle, bytes ? bytes : 1);
  if (!block) return 1;
  **handle = block;
  return 0;
}

/* ---- Handles for library state ---- */

HOST_EXPORT void** HostNewHandle(int32_t size) {
  void** h = malloc(sizeof *h);
  if (!h) return NULL;
  *h = malloc(size > 0 ? (size_t)size : 1);
  if (!*h) {
    free(h);
    return NULL;
  }
  return h;
}

HOST_EXPORT int32_t HostSetHandleSize(void** handle, int32_t size) {
  void* p = realloc(*handle, size > 0 ? (size_t)size : 1);
  if (!p) return 1;
  *handle = p;
  return 0;
}

HOST_EXPORT int32_t HostDisposeHandle(void** handle) {
  if (handle) {
    free(*handle);
    free(handle);
  }
  return 0;
}

/* ---- Call sites: instance-data cells and the cleanups registered for them ---- */

enum { kMaxCleanups = 16 };
static struct {
  void (*callback)(void*);
  void* context;
} cleanups[kMaxCleanups];
static int cleanup_count = 0;

HOST_EXPORT int32_t HostRegisterCleanup(void (*callback)(void*), void* context, int32_t mode) {
  (void)mode; /* the library asks for "run when the call site is disposed of" */
  if (cleanup_count == kMaxCleanups) return 1;
  cleanups[cleanup_count].callback = callback;
  cleanups[cleanup_count].context = context;
  ++cleanup_count;
  return 0;
}

/* Runs the cleanups registered for what the cell holds, then frees the cell. */
static void dispose_call_site(InstanceDataPtr cell) {
  int kept = 0;
  for (int i = 0; i < cleanup_count; ++i) {
    if (cleanups[i].context == *cell)
      cleanups[i].callback(cleanups[i].context);
    else
      cleanups[kept++] = cleanups[i];
  }
  cleanup_count = kept;
  free(cell);
}

/* ---- The program ---- */

static int failures = 0;

static int near(double a, double b) { return fabs(a - b) <= 1e-14 * (1 + fabs(b)); }

static void expect(int ok, const char* what) {
  printf("  %-44s %s\n", what, ok ? "ok" : "MISMATCH");
  if (!ok) ++failures;
}

int main(void) {
  double xs[3] = {1, 2, 3}, ys[2] = {1, 1}, values[8];
  ArrayHandle x = new_vector(3, xs), y = new_vector(2, ys), out = new_vector(0, NULL);

  int32_t method = 1, status = -1; /* 1: through the FFT */
  ConvolveH(x, y, out, &method, &status);
  int32_t n = read_vector(out, values, 8);
  printf("ConvolveH: status %d (%s), %d values\n", status, ErrorName(status), n);
  expect(status == NoError && n == 4 && near(values[0], 1) && near(values[1], 3) && near(values[2], 5) &&
             near(values[3], 3),
         "[1 2 3] * [1 1] = [1 3 5 3]");

  /* The FFT keeps its plan in the call site's cell between calls. */
  InstanceDataPtr site = calloc(1, sizeof(void*));
  double impulse[4] = {1, 0, 0, 0};
  ArrayHandle signal = new_vector(4, impulse), spectrum = new_vector(0, NULL);
  int32_t code = 0;
  for (int call = 0; call < 2; ++call) code |= RealFftH(signal, spectrum, site);
  n = read_vector(spectrum, values, 8);
  printf("RealFftH of a unit impulse, twice at one site: code %d, %d values, cleanups pending %d\n", code, n,
         cleanup_count);
  /* Halfcomplex order: Re X0, Re X1, Re X2 (Nyquist), Im X1; every X_k is 1. */
  expect(code == NoError && n == 4 && values[0] == 1 && values[1] == 1 && values[2] == 1 && values[3] == 0,
         "DFT of an impulse is flat");
  expect(cleanup_count == 1, "one cleanup registered for the site");
  dispose_call_site(site);
  expect(cleanup_count == 0, "disposing of the site ran it");

  free_array(x);
  free_array(y);
  free_array(out);
  free_array(signal);
  free_array(spectrum);
  printf("%s\n", failures ? "MISMATCH" : "ok");
  return failures ? 1 : 0;
}
