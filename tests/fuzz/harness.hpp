// Runs host-entry calls described by CallSpecs against the reference host and checks
// what every call must satisfy: on failure every output array has all sizes 0 and
// every scalar output its row's failure value; on success outputs have the row's
// sizes; inputs are left as they were; the status is always written; the entry uses
// its arrays as its row says; no host allocation leaks; no call runs past the time
// limit. Crashes and undefined behaviour are caught by the sanitizers, which print
// the call being made.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "anakit/anakit.h"
#include "call_spec.hpp"
#include "catalogue/bindings.hpp"
#include "catalogue/catalogue.hpp"

namespace fuzz {

struct Finding {
  std::string entry;
  std::string kind;     // e.g. "not emptied", "failure value", "size", "input modified", "row"
  std::string message;
  std::string call;     // the call as a replayable line
};

struct Options {
  double timeoutSeconds = 20;
  int64_t allocationCap = int64_t(1) << 24;  // bytes per host block
};

class Runner {
 public:
  explicit Runner(Options options = {});
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Makes one call; returns its code (0 for entries without one).
  int32_t Run(const anakit::catalogue::Entry& e, const CallSpec& s);
  // Ends a series of calls of one entry: frees the cells and state handles kept
  // between its calls and checks that no host allocation is left.
  void EndEntry(const anakit::catalogue::Entry& e);

  std::vector<Finding> findings;
  int64_t calls = 0, failures = 0;

 private:
  void Report(const anakit::catalogue::Entry& e, const std::string& kind, const std::string& message,
              const std::string& call);

  Options options_;
  std::map<size_t, InstanceDataPtr> keptCells_;
  std::map<size_t, void**> keptHandles_;
  int64_t entryBaseline_ = -1;
  std::map<std::string, int> reported_;  // entry + kind + message -> times
};

// Calls every entry's generated calls: count calls per entry from seed.
CallSpec GenerateCall(const anakit::catalogue::Entry& e, uint64_t seed, int64_t index);

}  // namespace fuzz
