// The reference host runtime: host arrays as malloc'd blocks behind a master pointer.
#include "anakit/host_runtime.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// A handle points at the first member, so the runtime can recover the rest.
struct HostArray {
  AnakitArrayBlock* master;
  int32_t typeCode;
  int32_t rank;
  int32_t recordBytes;  // element width of record arrays (typeCode 0), else 0
  int32_t offset;       // bytes between the allocation and the block
};

struct Cleanup {
  void (*callback)(void*);
  void* context;
};

std::mutex g_mutex;
std::vector<Cleanup> g_cleanups;
std::atomic<int64_t> g_resizeCount{0};
std::atomic<int64_t> g_failAt{0};  // resize number that fails, 0 = none
std::atomic<int32_t> g_moveOnResize{0};
std::atomic<int64_t> g_allocationCap{0};  // bytes, 0 = none
std::atomic<int32_t> g_blockOffset{0};    // new blocks start this many bytes past malloc's address
std::atomic<int64_t> g_live{0};

int64_t ElementWidth(int32_t typeCode) {
  switch (typeCode) {
    case AnakitTypeInt32:
    case AnakitTypeUInt32: return 4;
    case AnakitTypeUInt8: return 1;
    case AnakitTypeDouble: return 8;
    case AnakitTypeComplex: return 16;
    default: return 0;
  }
}

HostArray* FromHandle(ArrayHandle h) { return reinterpret_cast<HostArray*>(h); }

void* CountedMalloc(size_t bytes);
void CountedFree(void* p);

// A block for the array, offset from the allocation as the test control asks.
char* AllocateBlock(HostArray* a, size_t bytes) {
  const int32_t offset = g_blockOffset;
  char* p = static_cast<char*>(CountedMalloc(bytes + size_t(offset)));
  if (!p) return nullptr;
  a->offset = offset;
  return p + offset;
}
void FreeBlock(HostArray* a) {
  if (a->master) CountedFree(reinterpret_cast<char*>(a->master) - a->offset);
}

void* CountedMalloc(size_t bytes) {
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p) ++g_live;
  return p;
}
void CountedFree(void* p) {
  if (p) {
    --g_live;
    std::free(p);
  }
}

int32_t ReadDim(const AnakitArrayBlock* block, int32_t index) {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const char*>(block) + 4 * index, 4);
  return v;
}

}  // namespace

extern "C" {

int32_t HostResizeArray(int32_t typeCode, int32_t numDims, ArrayHandle* handle, int32_t count) {
  int64_t n = ++g_resizeCount;
  if (g_failAt != 0 && n == g_failAt) return 1;
  if (!handle || !*handle || numDims < 1 || numDims > 3 || count < 0) return 1;
  int64_t width = ElementWidth(typeCode);
  if (width == 0) return 1;
  HostArray* a = FromHandle(*handle);
  size_t bytes = size_t(4 * numDims) + size_t(count) * size_t(width);
  if (g_allocationCap != 0 && int64_t(bytes) > g_allocationCap) return 1;
  size_t oldBytes = 0;
  if (a->master) {
    int64_t oldCount = 1;
    for (int32_t d = 0; d < a->rank; ++d) oldCount *= ReadDim(a->master, d) > 0 ? ReadDim(a->master, d) : 0;
    oldBytes = size_t(4 * a->rank) + size_t(oldCount) * size_t(ElementWidth(a->typeCode));
  }
  void* block;
  if (g_moveOnResize || !a->master || a->offset != 0 || g_blockOffset != 0) {
    const int32_t oldOffset = a->offset;
    block = AllocateBlock(a, bytes);
    if (!block) {
      a->offset = oldOffset;
      return 1;
    }
    if (a->master) {
      std::memcpy(block, a->master, oldBytes < bytes ? oldBytes : bytes);
      CountedFree(reinterpret_cast<char*>(a->master) - oldOffset);
    }
  } else {
    block = std::realloc(a->master, bytes == 0 ? 1 : bytes);
    if (!block) return 1;
  }
  // The library writes the sizes itself; keep the old ones meanwhile, as the size
  // fields are part of the block's capacity.
  if (!a->master) std::memset(block, 0, size_t(4 * numDims));
  a->master = static_cast<AnakitArrayBlock*>(block);
  a->typeCode = typeCode;
  a->rank = numDims;
  a->recordBytes = 0;
  return 0;
}

int32_t HostRegisterCleanup(void (*callback)(void*), void* context, int32_t mode) {
  (void)mode;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_cleanups.push_back({callback, context});
  return 0;
}

void** HostNewHandle(int32_t size) {
  if (size < 0 || (g_allocationCap != 0 && size > g_allocationCap)) return nullptr;
  void** h = static_cast<void**>(CountedMalloc(sizeof(void*)));
  if (!h) return nullptr;
  *h = CountedMalloc(size_t(size));
  if (!*h) {
    CountedFree(h);
    return nullptr;
  }
  return h;
}

int32_t HostSetHandleSize(void** handle, int32_t size) {
  if (!handle || size < 0 || (g_allocationCap != 0 && size > g_allocationCap)) return 1;
  void* p = std::realloc(*handle, size == 0 ? 1 : size_t(size));
  if (!p) return 1;
  if (!*handle) ++g_live;
  *handle = p;
  return 0;
}

int32_t HostDisposeHandle(void** handle) {
  if (!handle) return 0;
  CountedFree(*handle);
  CountedFree(handle);
  return 0;
}

ArrayHandle AnakitHostNewArray(int32_t typeCode, int32_t numDims, const int32_t* dims, const void* data) {
  int64_t width = ElementWidth(typeCode);
  if (width == 0 || numDims < 1 || numDims > 3 || !dims) return nullptr;
  int64_t count = 1;
  for (int32_t d = 0; d < numDims; ++d) {
    if (dims[d] < 0) return nullptr;
    count *= dims[d];
  }
  auto* a = static_cast<HostArray*>(CountedMalloc(sizeof(HostArray)));
  if (!a) return nullptr;
  size_t bytes = size_t(4 * numDims) + size_t(count * width);
  char* block = AllocateBlock(a, bytes);
  if (!block) {
    CountedFree(a);
    return nullptr;
  }
  std::memcpy(block, dims, size_t(4 * numDims));
  if (data)
    std::memcpy(block + 4 * numDims, data, size_t(count * width));
  else
    std::memset(block + 4 * numDims, 0, size_t(count * width));
  a->master = reinterpret_cast<AnakitArrayBlock*>(block);
  a->typeCode = typeCode;
  a->rank = numDims;
  a->recordBytes = 0;
  return reinterpret_cast<ArrayHandle>(a);
}

ArrayHandle AnakitHostNewRecordVector(int32_t count, int32_t elementBytes, const void* data) {
  if (count < 0 || elementBytes <= 0) return nullptr;
  auto* a = static_cast<HostArray*>(CountedMalloc(sizeof(HostArray)));
  if (!a) return nullptr;
  size_t bytes = 4 + size_t(count) * size_t(elementBytes);
  char* block = AllocateBlock(a, bytes);
  if (!block) {
    CountedFree(a);
    return nullptr;
  }
  std::memcpy(block, &count, 4);
  if (data) std::memcpy(block + 4, data, bytes - 4);
  else std::memset(block + 4, 0, bytes - 4);
  a->master = reinterpret_cast<AnakitArrayBlock*>(block);
  a->typeCode = 0;
  a->rank = 1;
  a->recordBytes = elementBytes;
  return reinterpret_cast<ArrayHandle>(a);
}

ArrayHandle AnakitHostNewVector(int32_t typeCode, int32_t count, const void* data) {
  return AnakitHostNewArray(typeCode, 1, &count, data);
}

ArrayHandle AnakitHostNewMatrix(int32_t typeCode, int32_t rows, int32_t cols, const void* data) {
  int32_t dims[2] = {rows, cols};
  return AnakitHostNewArray(typeCode, 2, dims, data);
}

ArrayHandle AnakitHostNewEmptyArray(int32_t typeCode, int32_t numDims) {
  auto* a = static_cast<HostArray*>(CountedMalloc(sizeof(HostArray)));
  if (!a) return nullptr;
  a->master = nullptr;
  a->typeCode = typeCode;
  a->rank = numDims;
  a->recordBytes = 0;
  a->offset = 0;
  return reinterpret_cast<ArrayHandle>(a);
}

void AnakitHostFreeArray(ArrayHandle handle) {
  if (!handle) return;
  HostArray* a = FromHandle(handle);
  FreeBlock(a);
  CountedFree(a);
}

int32_t AnakitHostArrayRank(ArrayHandle handle) { return handle ? FromHandle(handle)->rank : 0; }

int32_t AnakitHostArrayDim(ArrayHandle handle, int32_t index) {
  if (!handle || !*handle || index < 0 || index >= FromHandle(handle)->rank) return 0;
  return ReadDim(*handle, index);
}

int64_t AnakitHostArrayCount(ArrayHandle handle) {
  if (!handle || !*handle) return 0;
  int64_t count = 1;
  for (int32_t d = 0; d < FromHandle(handle)->rank; ++d) {
    int32_t s = ReadDim(*handle, d);
    count *= s > 0 ? s : 0;
  }
  return count;
}

int32_t AnakitHostArrayType(ArrayHandle handle) { return handle ? FromHandle(handle)->typeCode : 0; }

void* AnakitHostArrayBytes(ArrayHandle handle) {
  if (!handle || !*handle) return nullptr;
  return reinterpret_cast<char*>(*handle) + 4 * FromHandle(handle)->rank;
}

int64_t AnakitHostReadArray(ArrayHandle handle, void* out, int64_t maxElements) {
  int64_t n = AnakitHostArrayCount(handle);
  if (n > maxElements) n = maxElements;
  if (n <= 0 || !out) return 0;
  HostArray* a = FromHandle(handle);
  int64_t width = a->recordBytes ? a->recordBytes : ElementWidth(a->typeCode);
  std::memcpy(out, AnakitHostArrayBytes(handle), size_t(n * width));
  return n;
}

InstanceDataPtr AnakitHostNewInstanceCell(void) {
  auto cell = static_cast<void**>(CountedMalloc(sizeof(void*)));
  if (cell) *cell = nullptr;
  return cell;
}

void AnakitHostDisposeCallSite(InstanceDataPtr cell) {
  std::vector<Cleanup> run;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!cell) {
      run.swap(g_cleanups);
    } else {
      std::vector<Cleanup> keep;
      for (const Cleanup& c : g_cleanups) (c.context == *cell ? run : keep).push_back(c);
      g_cleanups.swap(keep);
    }
  }
  for (const Cleanup& c : run) c.callback(c.context);
  CountedFree(cell);
}

void AnakitHostRunCleanups(void) {
  std::vector<Cleanup> run;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    run.swap(g_cleanups);
  }
  for (const Cleanup& c : run) c.callback(c.context);
}

int32_t AnakitHostPendingCleanups(void) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return int32_t(g_cleanups.size());
}

void AnakitHostFailResizeAt(int32_t k) { g_failAt = k > 0 ? g_resizeCount + k : 0; }
void AnakitHostSetMoveOnResize(int32_t enabled) { g_moveOnResize = enabled != 0; }
int64_t AnakitHostResizeCount(void) { return g_resizeCount; }
int64_t AnakitHostLiveAllocations(void) { return g_live; }

void AnakitHostSetAllocationCap(int64_t bytes) { g_allocationCap = bytes > 0 ? bytes : 0; }

void AnakitHostSetBlockOffset(int32_t bytes) { g_blockOffset = bytes > 0 && bytes < 64 ? bytes : 0; }

}  // extern "C"
