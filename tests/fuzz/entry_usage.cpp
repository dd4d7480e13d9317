// Prints how every host entry uses its array parameters, found by calling it with
// distinct empty arrays and then, round by round, with small arrays of the types
// and ranks it asked for. A starting point when writing an entry's catalogue row.
//   entry_usage [NAME...]
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "anakit/anakit.h"
#include "anakit/host_runtime.h"
#include "catalogue/bindings.hpp"
#include "trace.hpp"

using namespace anakit::catalogue;

namespace {

// What the trace showed for one parameter, merged over all the calls Describe makes. The flags
// only accumulate, while the type code and rank are those of the latest use.
struct Usage {
  bool read = false, written = false, emptied = false;
  int32_t typeCode = 0;
  int rank = 0;
};

// Builds a small input by type code and rank. A 4x4 matrix gets 10 where i % 5 == 0, which is i =
// 0, 5, 10, 15, its diagonal. The other elements are at most 0.5 in size for doubles, so a real
// matrix is diagonally dominant and can be factored or inverted. Rank 1 doubles run 1, 2, ... 8.
ArrayHandle SmallArray(int32_t typeCode, int rank) {
  int32_t dims[3] = {8, 1, 1};
  if (rank == 2) dims[0] = dims[1] = 4;
  if (rank == 3) dims[0] = dims[1] = dims[2] = 2;
  const int count = rank == 1 ? 8 : rank == 2 ? 16 : 8;
  // Room for the largest filled case, 16 elements of 16 bytes each (a 4x4 complex matrix).
  unsigned char bytes[16 * 16];
  std::memset(bytes, 0, sizeof bytes);
  for (int i = 0; i < count; ++i) {
    if (typeCode == 10) {
      double v = rank == 2 ? (i % 5 == 0 ? 10.0 : 1.0 / (1 + i)) : 1.0 + i;
      std::memcpy(bytes + 8 * i, &v, 8);
    } else if (typeCode == 13) {
      double v[2] = {rank == 2 ? (i % 5 == 0 ? 10.0 : 0.5) : 1.0 + i, 0.25};
      std::memcpy(bytes + 16 * i, v, 16);
    } else if (typeCode == 3 || typeCode == 7) {
      int32_t v = i % 4;
      std::memcpy(bytes + 4 * i, &v, 4);
    } else if (typeCode == 5) {
      bytes[i] = uint8_t(i);
    }
  }
  // A negative code is a record width with its sign flipped. The loop above writes nothing for it,
  // so both records are zero.
  if (typeCode < 0) return AnakitHostNewRecordVector(2, -typeCode, bytes);
  return AnakitHostNewArray(typeCode, rank, dims, bytes);
}

void Describe(const Binding& b) {
  std::map<int, Usage> usage;  // by parameter index
  // Type code and rank that a read asked for, by parameter index. Later calls build their arrays
  // from this, and a parameter with no entry gets an empty double array.
  std::map<int, std::pair<int32_t, int>> inputs;
  const double presets[3][2] = {{100.0, 10.0}, {1.0, 0.25}, {8.0, 2.0}};
  // Repeated because an entry may look at a second input only once the first has data, so each
  // pass can uncover more reads.
  for (int round = 0; round < 5; ++round) {
    for (const auto& preset : presets) {
      std::vector<ArgSlot> slots(b.params.size());
      std::vector<ArrayHandle> owned;
      std::vector<InstanceDataPtr> cells;
      int f64Seen = 0;
      for (size_t i = 0; i < b.params.size(); ++i) {
        ArgSlot& s = slots[i];
        switch (b.params[i].type) {
          case CType::Array:
            if (auto it = inputs.find(int(i)); it != inputs.end())
              s.handle = SmallArray(it->second.first, it->second.second);
            else
              s.handle = AnakitHostNewEmptyArray(10, 1);
            owned.push_back(s.handle);
            break;
          case CType::ConstPackedPtr:
            s.packed.values = AnakitHostNewEmptyArray(10, 1);
            owned.push_back(s.packed.values);
            break;
          case CType::Cell:
            s.cell = AnakitHostNewInstanceCell();
            cells.push_back(s.cell);
            break;
          default:
            // The counter rises for each parameter that reaches this default case, whatever its
            // type. With the preset {100, 10} successive slots get 100, 20, 30.
            s.f64 = f64Seen++ == 0 ? preset[0] : preset[1] * f64Seen;
            s.i32 = 2;
            s.u16 = 1;
            s.c128 = {0.5, 0.25};
            break;
        }
      }
      {
        fuzz::TraceScope trace;
        b.invoke(slots.data());
        for (const auto& u : fuzz::TraceScope::Uses()) {
          for (size_t i = 0; i < slots.size(); ++i) {
            // Each array parameter has its own array, so comparing handles is enough to tell which
            // parameter a traced use belongs to.
            ArrayHandle h = b.params[i].type == CType::ConstPackedPtr ? slots[i].packed.values : slots[i].handle;
            if (h != u.handle || !h) continue;
            Usage& g = usage[int(i)];
            g.read |= u.role == 0;
            g.written |= u.role == 1;
            g.emptied |= u.role == 2;
            g.typeCode = u.typeCode;
            g.rank = u.rank;
            // Only reads are remembered, so a parameter that is purely written stays an empty
            // array in later calls.
            if (u.role == 0) inputs[int(i)] = {u.typeCode, u.rank};
          }
        }
      }
      for (ArrayHandle h : owned) AnakitHostFreeArray(h);
      for (InstanceDataPtr c : cells) AnakitHostDisposeCallSite(c);
      AnakitHostRunCleanups();
    }
  }
  std::printf("%.*s", int(b.name.size()), b.name.data());
  for (size_t i = 0; i < b.params.size(); ++i) {
    if (b.params[i].type != CType::Array && b.params[i].type != CType::ConstPackedPtr) continue;
    auto it = usage.find(int(i));
    if (it == usage.end()) {
      std::printf(" %zu:untraced", i);
      continue;
    }
    const Usage& g = it->second;
    // Reads and writes take precedence, so "emptied" is printed only when neither was seen.
    const char* role = g.read && g.written ? "inout" : g.written ? "out" : g.read ? "in" : "emptied";
    std::printf(" %zu:%s:%d:%d", i, role, g.typeCode, g.rank);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::set<std::string> wanted(argv + 1, argv + argc);
  for (const auto& b : Bindings())
    if (wanted.empty() || wanted.count(std::string(b.name))) Describe(b);
  return 0;
}
