// The exported symbol set: every C symbol is a declared host entry or library export,
// every declared one is exported, and the C++ API lives in namespace anakit.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/exported_symbols.hpp"

namespace {

std::set<std::string> DeclaredExports() {
  std::set<std::string> names;
  const std::regex decl(R"(ANAKIT_EXPORT\s+[\w\s\*]*?\b(\w+)\s*\()");
  for (auto& entry : std::filesystem::recursive_directory_iterator(std::string(ANAKIT_SOURCE_DIR) + "/include/anakit")) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (line.rfind("ANAKIT_EXPORT", 0) == 0 && std::regex_search(line, m, decl)) names.insert(m[1]);
  }
  return names;
}

}  // namespace

TEST(Exports, CSymbolsMatchTheDeclaredEntriesBothWays) {
  std::set<std::string> exported = test::ExportedCSymbols(ANAKIT_LIBRARY_PATH);
  ASSERT_FALSE(exported.empty());
  std::set<std::string> declared = DeclaredExports();
  for (const auto& n : exported) EXPECT_TRUE(declared.count(n)) << "exported but not declared: " << n;
  for (const auto& n : declared) EXPECT_TRUE(exported.count(n)) << "declared but not exported: " << n;
  for (const char* own : {"SetHostModule", "LibraryAttachStatus", "ErrorName", "LinearScaleH"})
    EXPECT_TRUE(exported.count(own)) << own;
}

TEST(Exports, CxxSymbolsAreInNamespaceAnakit) {
  std::string listing = test::RunCommand("nm -DC --defined-only " + std::string(ANAKIT_LIBRARY_PATH));
  std::istringstream lines(listing);
  std::string line;
  int cxx = 0;
  while (std::getline(lines, line)) {
    if (line.find("::") == std::string::npos && line.find('(') == std::string::npos) continue;
    ++cxx;
    EXPECT_NE(line.find("anakit::"), std::string::npos) << line;
  }
  EXPECT_GT(cxx, 0);
}
