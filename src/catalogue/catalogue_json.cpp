// Writes the entry catalogue as JSON to the file named by the argument.
#include <cstdio>

#include "catalogue/catalogue.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: catalogue_json OUTPUT\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "w");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string json = anakit::catalogue::ToJson();
  const bool ok = std::fwrite(json.data(), 1, json.size(), f) == json.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
