// Collects how an entry used its host arrays during one call (the wrapper layer's
// trace hook): for every handle, whether it was read, written or only emptied on
// failure, and the element type code and rank it was taken as.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "anakit/anakit.h"
#include "host/wrapper.hpp"

namespace fuzz {

struct ArrayUse {
  ArrayHandle handle;
  int role;  // 0 read, 1 written, 2 emptied on failure only
  int32_t typeCode;
  int rank;
};

class TraceScope {
 public:
  TraceScope() {
    Uses().clear();
    anakit::host::detail::arrayTrace.store(&Record);
  }
  ~TraceScope() { anakit::host::detail::arrayTrace.store(nullptr); }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;
  static std::vector<ArrayUse>& Uses() {
    static std::vector<ArrayUse> uses;
    return uses;
  }

 private:
  static void Record(ArrayHandle h, int role, int32_t typeCode, int rank) {
    Uses().push_back({h, role, typeCode, rank});
  }
};

}  // namespace fuzz
