// Calls host entries with generated adversarial arguments and prints what the
// harness finds.
//   fuzz_entries [--family F] [--entry NAME] [--calls N] [--seed S] [--timeout SECONDS]
//                [--skip NAME,NAME...] [--replay FILE] [--slow SECONDS] [--quiet]
// --slow prints every call that takes longer than the given time; --codes FILE writes
// every code each entry returned (one line per entry: name, then code:name pairs).
// Exit status 1 when anything was found.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "harness.hpp"

using namespace anakit::catalogue;

namespace {

// Prints the findings from index from onwards, so a caller that noted the count earlier shows just
// the new ones. The flush matters because a later call may kill the process, and buffered text
// would be lost with it.
void Print(const std::vector<fuzz::Finding>& findings, size_t from) {
  for (size_t i = from; i < findings.size(); ++i) {
    const auto& f = findings[i];
    std::printf("FINDING %s %s: %s\n  call: %s\n", f.entry.c_str(), f.kind.c_str(), f.message.c_str(), f.call.c_str());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string family, entry, replay, skip, codesFile;
  // Nonzero codes seen in generated calls, by entry name. The set drops repeats and keeps the
  // codes in ascending order. An entry that only returned 0 gets no line in the codes file.
  std::map<std::string, std::set<int32_t>> codes;
  long long calls = 1000;
  unsigned long long seed = 1;
  fuzz::Options options;
  bool quiet = false;
  double slow = 0;
  for (int i = 1; i < argc; ++i) {
    // Takes the argument after the current option and advances i past it, so the loop doesn't read
    // the value as an option. A missing value ends the program with status 2.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", argv[i]);
        std::exit(2);
      }
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--family")) family = value();
    else if (!std::strcmp(argv[i], "--entry")) entry = value();
    else if (!std::strcmp(argv[i], "--calls")) calls = std::atoll(value());
    else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(value(), nullptr, 10);
    else if (!std::strcmp(argv[i], "--timeout")) options.timeoutSeconds = std::atof(value());
    else if (!std::strcmp(argv[i], "--replay")) replay = value();
    else if (!std::strcmp(argv[i], "--quiet")) quiet = true;
    else if (!std::strcmp(argv[i], "--slow")) slow = std::atof(value());
    else if (!std::strcmp(argv[i], "--codes")) codesFile = value();
    else if (!std::strcmp(argv[i], "--skip")) skip = "," + std::string(value()) + ",";
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  fuzz::Runner runner(options);
  if (!replay.empty()) {
    std::ifstream in(replay);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", replay.c_str());
      return 2;
    }
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      fuzz::CallSpec s;
      std::string error;
      if (!fuzz::Parse(line, s, error)) {
        std::printf("BAD LINE %s: %s\n", line.c_str(), error.c_str());
        continue;
      }
      const Entry* e = Find(s.entry);
      const size_t before = runner.findings.size();
      runner.Run(*e, s);
      // Ending the entry after each line drops kept cells and state handles, so one replayed line
      // can't influence the next.
      runner.EndEntry(*e);
      Print(runner.findings, before);
    }
  } else {
    for (const Entry& e : Entries()) {
      if (!family.empty() && e.family != family) continue;
      if (!entry.empty() && e.name != entry) continue;
      // The list was wrapped in commas when it was parsed, so only whole names match: ",AB,CD,"
      // contains ",AB," but not ",A,".
      if (skip.find("," + e.name + ",") != std::string::npos) continue;
      const size_t before = runner.findings.size();
      const int64_t failuresBefore = runner.failures;
      for (long long k = 0; k < calls; ++k) {
        // The call depends only on the entry, the seed and k, so the same --seed produces the same
        // k-th call whatever other entries are selected.
        const fuzz::CallSpec s = fuzz::GenerateCall(e, seed, k);
        const auto start = std::chrono::steady_clock::now();
        const int32_t code = runner.Run(e, s);
        if (code != 0) codes[e.name].insert(code);
        // The time covers all of Run, including building the arguments and checking the results,
        // not just the entry itself.
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (slow > 0 && took > slow) std::printf("SLOW %.3f s: %s\n", took, fuzz::Format(e, s).c_str());
      }
      // Must come before the summary, since a leak found here counts among the entry's findings.
      runner.EndEntry(e);
      if (!quiet)
        std::printf("%-36s %lld calls, %lld failed, %zu findings\n", e.name.c_str(), calls,
                    static_cast<long long>(runner.failures - failuresBefore), runner.findings.size() - before);
      Print(runner.findings, before);
    }
  }
  if (!codesFile.empty()) {
    std::ofstream out(codesFile);
    for (const auto& [name, set] : codes) {
      out << name;
      for (int32_t c : set) out << ' ' << c << ':' << ErrorName(c);
      out << '\n';
    }
  }
  std::printf("%lld calls, %lld failed with a code, %zu findings\n", static_cast<long long>(runner.calls),
              static_cast<long long>(runner.failures), runner.findings.size());
  // Status 2 is already used for bad options and unreadable files, and the harness's watchdog ends
  // the process with 3.
  return runner.findings.empty() ? 0 : 1;
}
