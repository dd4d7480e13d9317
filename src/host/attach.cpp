#include "host/attach.hpp"

#include <dlfcn.h>
#include <stdlib.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>

#include "host/linalg_table.hpp"
#include "host/processor_level.hpp"

namespace anakit::host {
namespace {

constexpr const char* kPointerFileName = "libanakit.companions";
constexpr const char* kEnvironmentVariable = "ANAKIT_COMPANION_ROOT";
constexpr const char* kInstallSubPath = "lib";
// A pointer file longer than a path can be is not a pointer file.
constexpr std::streamsize kMaxPointerFileBytes = PATH_MAX;

CompanionHandles g_companions;
std::atomic<int32_t> g_attachStatus{0};
LinalgTable g_boundTable;

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The directory named by the pointer file, trailing white space trimmed; nullopt
// when the file is missing, unreadable, empty or too long to be a path.
std::optional<std::string> ReadPointerFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(size_t(kMaxPointerFileBytes) + 1, '\0');
  in.read(text.data(), kMaxPointerFileBytes + 1);
  std::streamsize got = in.gcount();
  if (got <= 0 || got > kMaxPointerFileBytes) return std::nullopt;
  text.resize(size_t(got));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.pop_back();
  if (text.empty()) return std::nullopt;
  return text;
}

void* Open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

std::string OwnModulePath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&LibraryAttach), &info) || !info.dli_fname) return {};
  std::unique_ptr<char, decltype(&free)> resolved(realpath(info.dli_fname, nullptr), &free);
  return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace

CompanionNames DefaultCompanionNames() {
  const std::string kernel = "libopenblas.so.0";
  return {"libblas.so.3", {kernel, kernel, kernel, kernel, kernel}, "liblapack.so.3"};
}

AttachConfig DefaultAttachConfig() {
  AttachConfig c;
  c.locatorPath = OwnModulePath();
  c.pointerFileName = kPointerFileName;
  if (const char* root = secure_getenv(kEnvironmentVariable); root && *root) c.environmentRoot = root;
  c.subPath = kInstallSubPath;
  c.names = DefaultCompanionNames();
  c.processorLevel = ProcessorLevel();
  return c;
}

bool LoadCompanionLibraries(const std::string& directory, const CompanionNames& names, int processorLevel,
                            CompanionHandles* out) {
  *out = {};
  CompanionHandles h;
  h.first = Open(directory + names.first);
  if (!h.first) return false;
  int level = (processorLevel >= 0 && processorLevel <= 4) ? processorLevel : 0;
  h.kernel = Open(directory + names.kernel[size_t(level)]);
  if (!h.kernel && level > 0) h.kernel = Open(directory + names.kernel[0]);
  if (!h.kernel) {
    FreeCompanionLibraries(&h);
    return false;
  }
  h.third = Open(directory + names.third);
  if (!h.third) {
    FreeCompanionLibraries(&h);
    return false;
  }
  *out = h;
  return true;
}

bool SearchAndLoadCompanions(const AttachConfig& config, CompanionHandles* out, std::string* directoryTried) {
  auto attempt = [&](const std::string& dir) {
    if (directoryTried) *directoryTried = dir;
    return LoadCompanionLibraries(dir, config.names, config.processorLevel, out);
  };
  *out = {};
  if (!config.locatorPath.empty()) {
    if (auto dir = ReadPointerFile(DirectoryOf(config.locatorPath) + config.pointerFileName))
      return attempt(WithSlash(*dir));
  }
  if (config.environmentRoot && !config.environmentRoot->empty()) {
    std::string dir = WithSlash(*config.environmentRoot) + config.subPath;
    if (attempt(WithSlash(dir))) return true;
  }
  if (config.locatorPath.empty()) return false;
  return attempt(DirectoryOf(config.locatorPath));
}

void FreeCompanionLibraries(CompanionHandles* h) {
  for (void** p : {&h->third, &h->kernel, &h->first}) {
    if (*p) dlclose(*p);
    *p = nullptr;
  }
}

bool LibraryAttach() {
  AttachConfig config = DefaultAttachConfig();
  std::string dir;
  if (!SearchAndLoadCompanions(config, &g_companions, &dir)) {
    std::fprintf(stderr, "anakit: the BLAS/LAPACK runtime was not found (last directory tried: '%s'); "
                 "linear algebra is unavailable.\n", dir.c_str());
    return false;
  }
  // The kernel library is the optimised one, so it is searched first.
  void* modules[] = {g_companions.kernel, g_companions.third, g_companions.first};
  if (!detail::BindLinalgTable(modules, 3, &g_boundTable)) {
    std::fprintf(stderr, "anakit: the BLAS/LAPACK runtime in '%s' lacks routines the library needs; "
                 "linear algebra is unavailable.\n", dir.c_str());
    FreeCompanionLibraries(&g_companions);
    return false;
  }
  // The host may call from several threads at once.
  if (!detail::LinalgRuntimeReentrant(modules, 3)) detail::SerializeLinalgTable(&g_boundTable);
  detail::InstallLinalgTable(&g_boundTable);
  g_attachStatus = 1;
  return true;
}

void LibraryDetach() {
  detail::InstallLinalgTable(nullptr);
  g_attachStatus = 0;
  FreeCompanionLibraries(&g_companions);
}

namespace {
__attribute__((constructor)) void OnLoad() { LibraryAttach(); }
__attribute__((destructor)) void OnUnload() { LibraryDetach(); }
}  // namespace

}  // namespace anakit::host

extern "C" ANAKIT_EXPORT int32_t LibraryAttachStatus(void) { return anakit::host::g_attachStatus.load(); }
