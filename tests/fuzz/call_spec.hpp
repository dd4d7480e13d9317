// One host-entry call described as data: what every argument is (array forms and
// contents, scalar values, null pointers, aliasing, cells) and how the host behaves
// (a failing resize, moving blocks). Generated from the entry's catalogue row and a
// source of random choices; printed as one line and parsed back, so any call the
// harness makes can be replayed from its text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/catalogue.hpp"

namespace fuzz {

// Random choices: from a byte string (fuzzer input) while it lasts, then from a
// generator seeded by what was left.
class Choices {
 public:
  explicit Choices(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  Choices(const uint8_t* data, size_t size) : data_(data), size_(size), state_(size + 1) {}
  uint32_t Next();
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : Next() % n; }
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0, pos_ = 0;
  uint64_t state_;
};

enum class Fill { Zero, One, Ramp, Rand, Int, NaN, Inf, Denorm, Huge, Mix, Bits };

struct ArraySpec {
  enum Form { NullHandle, NullMaster, Block, Alias } form = NullMaster;
  int rank = 1;
  int32_t dims[3] = {0, 0, 0};  // a negative size is written into the block as it is
  Fill fill = Fill::Zero;
  uint32_t seed = 0;
  int aliasOf = -1;  // parameter index whose handle is passed again
};

struct ArgSpec {
  bool null = false;                 // null pointer (scalar pointers, records, status)
  ArraySpec array;                   // arrays; also the handles inside records
  ArraySpec array2;                  // the second handle of an interpolated-FIR record
  double re = 0, im = 0;             // scalar values (im for complex)
  int64_t integer = 0;               // int32 / uint16 values, record type fields
  int64_t integer2 = 0;              // the factor of an interpolated-FIR record
  enum CellForm { NewCell, NullCell, KeptCell } cell = NewCell;  // cells and state handles
  bool randomRecord = false;         // plain records: random bytes (else zero)
  uint32_t seed = 0;
};

struct CallSpec {
  std::string entry;
  std::vector<ArgSpec> args;
  int failResizeAt = 0;  // 0 = none
  bool moveOnResize = false;
  int blockOffset = 0;  // host blocks start this many bytes past their allocation
};

CallSpec Generate(const anakit::catalogue::Entry& e, Choices& c);
std::string Format(const anakit::catalogue::Entry& e, const CallSpec& s);
// Parses a line written by Format; false (and a message) if it does not match the row.
bool Parse(const std::string& line, CallSpec& s, std::string& error);

// Fills count elements of the given type code (10, 13, 3, 7, 5, or -width for records).
void FillElements(void* out, int32_t typeCode, int64_t count, Fill fill, uint32_t seed);

}  // namespace fuzz
