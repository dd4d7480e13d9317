// The C symbols libanakit.so exports, read with nm.
#pragma once

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace test {

inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// Defined dynamic symbols without version nodes and C++ (mangled) names.
inline std::set<std::string> ExportedCSymbols(const std::string& library) {
  std::set<std::string> exported;
  std::istringstream lines(RunCommand("nm -D --defined-only " + library));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string addr, kind, name;
    if (!(f >> addr >> kind >> name)) continue;
    name = name.substr(0, name.find('@'));
    if (kind == "A" || name.rfind("_Z", 0) == 0) continue;
    exported.insert(name);
  }
  return exported;
}

}  // namespace test
