/* A preloadable allocator that ends every block at an inaccessible page, so a
 * read or write past the end of any heap block faults at once, also inside
 * libraries that the sanitizers do not instrument (BLAS and LAPACK kernels).
 * Each block is its own mapping; freed blocks are unmapped, so a use after
 * free faults too. Slow and wasteful by design: for test runs only.
 * Blocks end exactly at the guard page when their size is a multiple of the
 * alignment asked for (16 bytes for malloc). */
#define _GNU_SOURCE
#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>

enum { kPage = 4096 };
static const uint64_t kMagic = 0x67756172642d7067ULL;

typedef struct {
  void* base;
  size_t length;
  size_t size;
  uint64_t magic;
} BlockHeader;

static BlockHeader* HeaderOf(void* p) { return (BlockHeader*)((char*)p - sizeof(BlockHeader)); }

static void* GuardedAllocate(size_t size, size_t alignment) {
  if (alignment < 16) alignment = 16;
  if ((alignment & (alignment - 1)) != 0 || size > ((size_t)1 << 44)) {
    errno = ENOMEM;
    return NULL;
  }
  size_t usable = (size + sizeof(BlockHeader) + alignment + kPage - 1) / kPage * kPage;
  size_t length = usable + kPage;
  char* base = mmap(NULL, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) {
    errno = ENOMEM;
    return NULL;
  }
  char* guard = base + usable;
  if (mprotect(guard, kPage, PROT_NONE) != 0) {
    munmap(base, length);
    errno = ENOMEM;
    return NULL;
  }
  uintptr_t start = ((uintptr_t)guard - size) & ~(uintptr_t)(alignment - 1);
  BlockHeader* header = HeaderOf((void*)start);
  header->base = base;
  header->length = length;
  header->size = size;
  header->magic = kMagic;
  return (void*)start;
}

void* malloc(size_t size) { return GuardedAllocate(size, 16); }

void free(void* p) {
  if (p == NULL) return;
  BlockHeader* header = HeaderOf(p);
  if (header->magic != kMagic) return;
  header->magic = 0;
  munmap(header->base, header->length);
}

void* calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) {
    errno = ENOMEM;
    return NULL;
  }
  return GuardedAllocate(count * size, 16); /* fresh mappings are zero */
}

void* realloc(void* p, size_t size) {
  if (p == NULL) return GuardedAllocate(size, 16);
  void* q = GuardedAllocate(size, 16);
  if (q == NULL) return NULL;
  size_t old = HeaderOf(p)->size;
  memcpy(q, p, old < size ? old : size);
  free(p);
  return q;
}

void* aligned_alloc(size_t alignment, size_t size) { return GuardedAllocate(size, alignment); }
void* memalign(size_t alignment, size_t size) { return GuardedAllocate(size, alignment); }
void* valloc(size_t size) { return GuardedAllocate(size, kPage); }
void* pvalloc(size_t size) { return GuardedAllocate((size + kPage - 1) / kPage * kPage, kPage); }

int posix_memalign(void** result, size_t alignment, size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = GuardedAllocate(size, alignment);
  if (p == NULL) return ENOMEM;
  *result = p;
  return 0;
}

size_t malloc_usable_size(void* p) { return p == NULL ? 0 : HeaderOf(p)->size; }
