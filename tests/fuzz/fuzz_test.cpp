// Every host entry under generated adversarial calls (a fixed seed; ANAKIT_FUZZ_CALLS
// calls per entry, 200 by default), and the regression corpus replayed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "harness.hpp"

using namespace anakit::catalogue;

namespace {

// Joins the findings into one failure message. Each carries its call line, which can be copied
// into a corpus file for replay.
std::string Describe(const std::vector<fuzz::Finding>& findings) {
  std::string out;
  for (const auto& f : findings) out += f.entry + " " + f.kind + ": " + f.message + "\n  call: " + f.call + "\n";
  return out;
}

int64_t CallsPerEntry() {
  const char* v = std::getenv("ANAKIT_FUZZ_CALLS");
  return v ? std::atoll(v) : 200;
}

class EveryEntry : public testing::TestWithParam<std::string> {};

// One runner makes all the calls of an entry, so kept cells and state handles carry over from call
// to call. EndEntry has to run before the expectation because it can add a leak finding.
TEST_P(EveryEntry, SurvivesGeneratedCalls) {
  const Entry* e = Find(GetParam());
  ASSERT_NE(e, nullptr);
  fuzz::Runner runner;
  const int64_t calls = CallsPerEntry();
  for (int64_t k = 0; k < calls; ++k) runner.Run(*e, fuzz::GenerateCall(*e, 20261220, k));
  runner.EndEntry(*e);
  EXPECT_TRUE(runner.findings.empty()) << Describe(runner.findings);
}

std::vector<std::string> EntryNames() {
  std::vector<std::string> names;
  for (const auto& e : Entries()) names.push_back(e.name);
  return names;
}

// The entry name becomes the test's name suffix, which googletest requires to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryEntry, testing::ValuesIn(EntryNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(Corpus, RegressionCallsStayFixed) {
  fuzz::Runner runner;
  int replayed = 0;
  for (const auto& file : std::filesystem::directory_iterator(ANAKIT_FUZZ_CORPUS_DIR)) {
    if (file.path().extension() != ".txt") continue;
    std::ifstream in(file.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      fuzz::CallSpec s;
      std::string error;
      // A line that no longer parses stops the test at once, so a changed catalogue row can't
      // silently drop a regression call.
      ASSERT_TRUE(fuzz::Parse(line, s, error)) << file.path() << ": " << error << "\n" << line;
      const Entry* e = Find(s.entry);
      runner.Run(*e, s);
      // Releases kept state after each line, so every corpus call starts fresh although the runner
      // is shared.
      runner.EndEntry(*e);
      ++replayed;
    }
  }
  EXPECT_TRUE(runner.findings.empty()) << Describe(runner.findings);
  std::printf("replayed %d regression calls\n", replayed);
}

}  // namespace
