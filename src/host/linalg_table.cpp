#include "host/linalg_table.hpp"

#include <dlfcn.h>

#include <atomic>

#include "host/mutex.hpp"

namespace anakit {
namespace {
std::atomic<const LinalgTable*> g_table{nullptr};

// The routines a serialized table forwards to, and the lock each forwarder holds.
LinalgTable g_serialized;
host::Mutex g_runtimeLock;

template <auto Routine, class F>
struct Serialized;
template <auto Routine, class R, class... Args>
struct Serialized<Routine, R (*)(Args...)> {
  static R Call(Args... args) {
    host::MutexLock lock(g_runtimeLock);
    return (g_serialized.*Routine)(args...);
  }
};
}  // namespace

const LinalgTable* Linalg() { return g_table.load(std::memory_order_acquire); }

bool detail::BindLinalgTable(void* const* modules, int moduleCount, LinalgTable* table) {
  auto lookup = [&](const char* name) -> void* {
    for (int i = 0; i < moduleCount; ++i)
      if (modules[i])
        if (void* f = dlsym(modules[i], name)) return f;
    return nullptr;
  };
  bool complete = true;
#define ANAKIT_LINALG_ROUTINE(name)                                     \
  table->name = reinterpret_cast<decltype(table->name)>(lookup(#name)); \
  complete = complete && table->name != nullptr;
#include "host/linalg_routines.def"
#undef ANAKIT_LINALG_ROUTINE
  return complete;
}

bool detail::LinalgRuntimeReentrant(void* const* modules, int moduleCount) {
  // 0: built without threads, and then without locks around its buffer pool.
  for (int i = 0; i < moduleCount; ++i)
    if (modules[i])
      if (auto parallel = reinterpret_cast<int (*)()>(dlsym(modules[i], "openblas_get_parallel")))
        return parallel() != 0;
  return true;  // the reference BLAS and LAPACK keep no state between calls
}

void detail::SerializeLinalgTable(LinalgTable* table) {
  g_serialized = *table;
#define ANAKIT_LINALG_ROUTINE(name) \
  table->name = &Serialized<&LinalgTable::name, decltype(LinalgTable::name)>::Call;
#include "host/linalg_routines.def"
#undef ANAKIT_LINALG_ROUTINE
}

const LinalgTable* detail::InstallLinalgTable(const LinalgTable* table) {
  return g_table.exchange(table, std::memory_order_acq_rel);
}

}  // namespace anakit
