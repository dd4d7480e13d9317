// Functions compiled for several instruction sets, the loader choosing one by the
// processor (GCC's target_clones).
//
// ThreadSanitizer builds get the baseline version only: the loader runs the choosing
// resolvers while it relocates the library, before the sanitizer's runtime is set up,
// and the instrumented resolvers would crash the process at load.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define ANAKIT_TARGET_CLONES(...)
#else
#define ANAKIT_TARGET_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#endif
