/*
 * Turns random choices into library calls for fuzzing, and turns such calls into one line of text
 * and back. Generate walks an entry's parameters in order and draws a value for each from a
 * Choices stream, Format writes the result as space-separated tokens in the same order, and Parse
 * reads them back with the catalogue supplying the types. Array contents are not stored: a fill
 * name and a seed stand for them, and FillElements produces elements from these. The parameter
 * switches in the three functions have to change together.
 */
#include "call_spec.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace fuzz {

using anakit::catalogue::Element;
using anakit::catalogue::Entry;
using anakit::catalogue::Kind;
using anakit::catalogue::Param;
using anakit::catalogue::Role;

// Takes four input bytes at a time while that many remain; one to three left over are not used.
// After that an xorshift sequence supplies values without end, so callers need no check for
// exhausted input. state_ must not be 0 there, as these steps would keep it at 0.
uint32_t Choices::Next() {
  if (pos_ + 4 <= size_) {
    uint32_t v;
    std::memcpy(&v, data_ + pos_, 4);
    pos_ += 4;
    return v;
  }
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  return uint32_t(state_ >> 16);
}

namespace {

// The position is the numeric value of Fill: the formatters index with it and the parsers cast it
// back, so the order must follow the enum.
constexpr const char* kFillNames[] = {"zero", "one", "ramp", "rand", "int", "nan", "inf", "denorm", "huge", "mix", "bits"};

const double kDoubles[] = {0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 10.0, 0.25, 0.1, 100.0, 1000.0, 44100.0, 1e-300,
                           5e-324, 1e308, -1e308, HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN(),
                           -0.0, 1e6, 4.0, 8.0, 0.01};
const int64_t kInts[] = {0, 1, -1, 2, 3, 4, 5, 6, 7, 8, 10, 16, 31, 32, 64, 100, 1000, 65536, 1 << 24,
                         INT32_MAX, INT32_MIN, -2, 9, 12, 20, 50};
// Many lengths sit just below, at and above a power of two, such as 31, 32 and 33, where block
// loops and their remainders meet.
const int32_t kLengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 127, 128,
                            255, 256, 257, 511, 512, 1000, 1024, 2048, 4096, 10000};
const int32_t kSides[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 16, 17, 32, 33, 64};

double PickDouble(Choices& c) {
  if (c.Chance(20)) return c.Unit() * 20.0 - 10.0;
  if (c.Chance(10)) return c.Unit();
  return kDoubles[c.Below(std::size(kDoubles))];
}

int64_t PickInt(Choices& c) {
  if (c.Chance(25)) return c.Below(21);
  return kInts[c.Below(std::size(kInts))];
}

Fill PickFill(Choices& c) {
  // Repetition sets the weights: Rand has 5 of the 20 places, Ramp and Int 3 each, Mix 2 and the
  // other seven fills 1 each.
  static constexpr Fill weighted[] = {Fill::Ramp, Fill::Ramp, Fill::Ramp, Fill::Rand, Fill::Rand, Fill::Rand,
                                      Fill::Rand, Fill::Rand, Fill::Int,  Fill::Int,  Fill::Int,  Fill::Zero,
                                      Fill::One,  Fill::NaN,  Fill::Inf,  Fill::Denorm, Fill::Huge, Fill::Mix,
                                      Fill::Mix,  Fill::Bits};
  return weighted[c.Below(std::size(weighted))];
}

// One draw r from 0 to 99 picks the form: below 7 an alias if one is possible, below 12 a null
// handle, then below 17 for inputs or 45 for outputs a NullMaster, otherwise a block. When r is
// below 7 but no alias results, the next test catches it and gives a null handle.
ArraySpec PickArray(const Param& p, int index, const Entry& e, int32_t base, Choices& c) {
  ArraySpec a;
  a.rank = p.rank;
  const bool output = p.role == Role::Out;
  const uint32_t r = c.Below(100);
  // Another array of the same type and rank passed again (input and output aliased).
  if (r < 7) {
    std::vector<int> same;
    for (int k = 0; k < int(e.params.size()); ++k)
      if (k != index && e.params[size_t(k)].kind == Kind::Array && e.params[size_t(k)].type == p.type &&
          e.params[size_t(k)].rank == p.rank && e.params[size_t(k)].recordBytes == p.recordBytes)
        same.push_back(k);
    // The drawn candidate decides just whether to alias; the target is then the last candidate
    // before index. With index 3 and candidates 1, 2 and 5, two draws in three alias, and aliasOf
    // is 2. An alias thus never points at itself or forward.
    if (!same.empty() && same[c.Below(uint32_t(same.size()))] < index) {
      a.form = ArraySpec::Alias;
      for (int k : same)
        if (k < index) a.aliasOf = k;
      return a;
    }
  }
  if (r < 12) {
    a.form = ArraySpec::NullHandle;
    return a;
  }
  if (r < (output ? 45u : 17u)) {
    a.form = ArraySpec::NullMaster;
    return a;
  }
  a.form = ArraySpec::Block;
  a.fill = PickFill(c);
  a.seed = c.Next();
  // Entries whose row notes them as slow by design get shorter arrays.
  const bool slow = e.note.rfind("slow", 0) == 0;
  for (int d = 0; d < p.rank; ++d) {
    int32_t v;
    if (p.rank == 1)
      v = c.Chance(55) ? base : kLengths[c.Below(std::size(kLengths))];
    if (p.rank == 1 && slow) v = std::min(v, 512);
    else if (p.rank == 2)
      v = c.Chance(50) ? std::min(base, 64) : kSides[c.Below(std::size(kSides))];
    else
      v = int32_t(c.Below(9));
    a.dims[d] = v;
  }
  if (p.rank == 2 && c.Chance(40)) a.dims[1] = a.dims[0];  // square
  if (c.Chance(3)) a.dims[c.Below(uint32_t(p.rank))] = -int32_t(1 + c.Below(5));
  // Outputs often begin with a first dimension of 0, so that a call may have to size them itself.
  // This also replaces a negative value put there.
  if (output && c.Chance(50)) a.dims[0] = 0;
  return a;
}

// Writes a block as type, dimensions, fill and seed, for example c128[3x2]ramp#7; records carry
// their size, as in rec24[5]zero#1. An alias of argument 2 becomes =2. The text must hold no space
// or comma, because Parse and Arguments split there.
std::string FormatArray(const ArraySpec& a, Element type, int recordBytes) {
  switch (a.form) {
    case ArraySpec::NullHandle: return "null";
    case ArraySpec::NullMaster: return "nm";
    case ArraySpec::Alias: return "=" + std::to_string(a.aliasOf);
    case ArraySpec::Block: break;
  }
  std::string s = type == Element::Record ? "rec" + std::to_string(recordBytes)
                                          : std::string(anakit::catalogue::ElementName(type));
  s += '[';
  for (int d = 0; d < a.rank; ++d) {
    if (d) s += 'x';
    s += std::to_string(a.dims[d]);
  }
  s += ']';
  s += kFillNames[int(a.fill)];
  s += '#' + std::to_string(a.seed);
  return s;
}

// Reads what FormatArray writes. Text before the bracket is ignored here, because the element type
// is known to the caller. The rank is the number of dimensions found, at most 3, and Parse
// compares it with the catalogue for array parameters.
bool ParseArray(const std::string& t, ArraySpec& a, std::string& error) {
  a = {};
  if (t == "null") {
    a.form = ArraySpec::NullHandle;
    return true;
  }
  if (t == "nm") {
    a.form = ArraySpec::NullMaster;
    return true;
  }
  if (!t.empty() && t[0] == '=') {
    a.form = ArraySpec::Alias;
    a.aliasOf = std::atoi(t.c_str() + 1);
    return true;
  }
  const size_t open = t.find('['), close = t.find(']'), hash = t.find('#');
  if (open == std::string::npos || close == std::string::npos || hash == std::string::npos || close < open) {
    error = "bad array '" + t + "'";
    return false;
  }
  a.form = ArraySpec::Block;
  a.rank = 0;
  std::string dims = t.substr(open + 1, close - open - 1);
  std::stringstream ds(dims);
  std::string d;
  while (std::getline(ds, d, 'x') && a.rank < 3) a.dims[a.rank++] = int32_t(std::atol(d.c_str()));
  const std::string fill = t.substr(close + 1, hash - close - 1);
  bool found = false;
  for (int i = 0; i < int(std::size(kFillNames)); ++i)
    if (fill == kFillNames[i]) {
      a.fill = Fill(i);
      found = true;
    }
  if (!found) {
    error = "bad fill '" + fill + "'";
    return false;
  }
  a.seed = uint32_t(std::strtoul(t.c_str() + hash + 1, nullptr, 10));
  return true;
}

// 17 significant digits let strtod get back the same finite double, and -0 keeps its sign.
// Infinity and NaN come out as words that strtod reads as well.
std::string FormatDouble(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Splits "name(a,b,c)" at top-level commas.
std::vector<std::string> Arguments(const std::string& t) {
  // An empty result means that the text has no parenthesised list. Each comma splits, which suits
  // array texts since they hold none: packed(c128[2]ramp#5,3) gives c128[2]ramp#5 and 3.
  std::vector<std::string> out;
  const size_t open = t.find('(');
  if (open == std::string::npos || t.back() != ')') return out;
  std::string cur;
  for (size_t i = open + 1; i + 1 < t.size(); ++i) {
    if (t[i] == ',') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += t[i];
    }
  }
  out.push_back(cur);
  return out;
}

}  // namespace

// The order of the draws is part of what an input means: adding, dropping or moving one shifts the
// later values, so the same bytes then describe another call.
CallSpec Generate(const Entry& e, Choices& c) {
  CallSpec s;
  s.entry = e.name;
  s.args.resize(e.params.size());
  // Sizes often agree with each other, so calls get past the size checks.
  const int32_t base = c.Chance(70) ? kLengths[c.Below(std::size(kLengths))] : int32_t(c.Below(10));
  for (size_t i = 0; i < e.params.size(); ++i) {
    const Param& p = e.params[i];
    ArgSpec& a = s.args[i];
    a.seed = c.Next();
    switch (p.kind) {
      case Kind::Array: a.array = PickArray(p, int(i), e, base, c); break;
      case Kind::ScalarPointer:
      case Kind::ScalarValue:
        a.null = p.kind == Kind::ScalarPointer && c.Chance(p.role == Role::Status ? 1 : 3);
        if (p.type == Element::F64 || p.type == Element::C128) {
          a.re = PickDouble(c);
          a.im = p.type == Element::C128 ? PickDouble(c) : 0.0;
        } else if (p.type == Element::U16) {
          a.integer = c.Chance(50) ? int64_t(c.Below(6)) : int64_t(c.Below(65536));
        } else {
          // Often a value from 0 to base, both included: base 16 draws from 0 to 16, and max keeps
          // the range at 0 to 1 when base is 0.
          a.integer = c.Chance(30) ? int64_t(c.Below(uint32_t(std::max(base, 1)) + 1)) : PickInt(c);
        }
        break;
      case Kind::Buffer:
        a.null = c.Chance(3);
        a.array.form = ArraySpec::Block;
        a.array.fill = PickFill(c);
        a.array.seed = c.Next();
        break;
      case Kind::Cell:
      case Kind::StateHandle: {
        const uint32_t r = c.Below(10);
        a.cell = r < 1 ? ArgSpec::NullCell : r < 7 ? ArgSpec::KeptCell : ArgSpec::NewCell;
        break;
      }
      case Kind::Record:
        a.null = c.Chance(3);
        a.randomRecord = c.Chance(70);
        break;
      case Kind::IfirRecord:
      case Kind::PackedMatrix: {
        a.null = c.Chance(3);
        // Arrays inside a record go through PickArray with a made-up one-dimensional parameter.
        // The entry passed along has no parameters, so no alias can be found, but it keeps the
        // note that marks slow entries.
        Param inner;
        inner.kind = Kind::Array;
        inner.role = p.role == Role::In ? Role::In : Role::Out;
        inner.type = p.kind == Kind::PackedMatrix ? p.type : Element::F64;
        inner.rank = 1;
        Entry none;
        none.note = e.note;
        a.array = PickArray(inner, 0, none, base, c);
        a.array2 = PickArray(inner, 0, none, base, c);
        a.integer = c.Chance(80) ? int64_t(c.Below(7)) - 1 : PickInt(c);
        a.integer2 = c.Chance(80) ? int64_t(c.Below(9)) : PickInt(c);
        // For a packed matrix re is no number but a flag for complex elements; Format and Parse
        // use it the same way.
        if (p.kind == Kind::PackedMatrix) a.re = inner.type == Element::C128 ? 1 : 0;
        break;
      }
      case Kind::Pointer: a.null = true; break;
    }
  }
  // 0 means no forced failure, so the draw starts at 1. Format leaves out options that are 0.
  if (c.Chance(12)) s.failResizeAt = int(1 + c.Below(4));
  s.moveOnResize = c.Chance(30);
  if (c.Chance(15)) s.blockOffset = int(1 + c.Below(7));
  return s;
}

// Writes one token per argument, since Parse takes one per parameter. A null flag wins over the
// kind's own text; arrays are exempt because they have their own null forms.
std::string Format(const Entry& e, const CallSpec& s) {
  std::string out = s.entry;
  for (size_t i = 0; i < e.params.size() && i < s.args.size(); ++i) {
    const Param& p = e.params[i];
    const ArgSpec& a = s.args[i];
    out += ' ';
    if (a.null && p.kind != Kind::Array) {
      out += "*null";
      continue;
    }
    switch (p.kind) {
      case Kind::Array: out += FormatArray(a.array, p.type, p.recordBytes); break;
      case Kind::ScalarPointer:
      case Kind::ScalarValue:
        // The status value is not written. The word keeps the token count right, and Parse passes
        // over it unread.
        if (p.role == Role::Status) out += "status";
        else if (p.type == Element::F64) out += FormatDouble(a.re);
        else if (p.type == Element::C128) out += FormatDouble(a.re) + "," + FormatDouble(a.im);
        else out += std::to_string(a.integer);
        break;
      case Kind::Buffer:
        out += std::string("buf:") + kFillNames[int(a.array.fill)] + "#" + std::to_string(a.array.seed);
        break;
      case Kind::Cell:
      case Kind::StateHandle:
        out += a.cell == ArgSpec::NullCell ? "cell:null" : a.cell == ArgSpec::KeptCell ? "cell:kept" : "cell:new";
        break;
      case Kind::Record: out += a.randomRecord ? "rec#" + std::to_string(a.seed) : "rec:0"; break;
      case Kind::IfirRecord:
        out += "ifir(" + std::to_string(a.integer) + "," + std::to_string(a.integer2) + "," +
               FormatArray(a.array, Element::F64, 0) + "," + FormatArray(a.array2, Element::F64, 0) + ")";
        break;
      case Kind::PackedMatrix:
        out += "packed(" + FormatArray(a.array, a.re != 0 ? Element::C128 : Element::F64, 0) + "," +
               std::to_string(a.integer) + ")";
        break;
      case Kind::Pointer: out += "*null"; break;
    }
  }
  if (s.failResizeAt) out += " @fail=" + std::to_string(s.failResizeAt);
  if (s.moveOnResize) out += " @move";
  if (s.blockOffset) out += " @offset=" + std::to_string(s.blockOffset);
  return out;
}

// Expects the entry's name, then one token per parameter, then the @ options. On failure it
// returns false with a reason in error, and s may be partly filled. Numbers are read leniently:
// text that is no number becomes 0.
bool Parse(const std::string& line, CallSpec& s, std::string& error) {
  std::stringstream in(line);
  std::vector<std::string> tokens;
  std::string t;
  while (in >> t) tokens.push_back(t);
  if (tokens.empty()) {
    error = "empty line";
    return false;
  }
  const Entry* e = anakit::catalogue::Find(tokens[0]);
  if (!e) {
    error = "no entry " + tokens[0];
    return false;
  }
  s = {};
  s.entry = e->name;
  size_t k = 1;
  for (const Param& p : e->params) {
    if (k >= tokens.size() || tokens[k][0] == '@') {
      error = "too few arguments for " + e->name;
      return false;
    }
    ArgSpec a;
    const std::string& tok = tokens[k++];
    if (tok == "*null" && p.kind != Kind::Array) {
      a.null = true;
      s.args.push_back(a);
      continue;
    }
    switch (p.kind) {
      case Kind::Array:
        if (!ParseArray(tok, a.array, error)) return false;
        // Null forms and aliases carry no rank in their text, so just a block can disagree; the
        // others take the parameter's rank below.
        if (a.array.form == ArraySpec::Block && a.array.rank != p.rank) {
          error = "rank of " + p.name;
          return false;
        }
        a.array.rank = p.rank;
        break;
      case Kind::ScalarPointer:
      case Kind::ScalarValue:
        if (p.role == Role::Status) break;
        if (p.type == Element::F64) a.re = std::strtod(tok.c_str(), nullptr);
        else if (p.type == Element::C128) {
          char* end;
          // strtod stops at the comma between the parts and leaves end there; with no comma the
          // imaginary part is 0.
          a.re = std::strtod(tok.c_str(), &end);
          a.im = *end == ',' ? std::strtod(end + 1, nullptr) : 0.0;
        } else
          a.integer = std::strtoll(tok.c_str(), nullptr, 10);
        break;
      case Kind::Buffer: {
        const size_t hash = tok.find('#');
        a.array.form = ArraySpec::Block;
        // The name lies between the 4 characters of buf: and the #, so buf:rand#9 gives rand. An
        // unknown name, or a text without #, leaves the default fill instead of failing.
        for (int f = 0; f < int(std::size(kFillNames)); ++f)
          if (tok.substr(4, hash == std::string::npos ? 0 : hash - 4) == kFillNames[f]) a.array.fill = Fill(f);
        if (hash != std::string::npos) a.array.seed = uint32_t(std::strtoul(tok.c_str() + hash + 1, nullptr, 10));
        break;
      }
      case Kind::Cell:
      case Kind::StateHandle:
        a.cell = tok == "cell:null" ? ArgSpec::NullCell : tok == "cell:kept" ? ArgSpec::KeptCell : ArgSpec::NewCell;
        break;
      case Kind::Record:
        a.randomRecord = tok.rfind("rec#", 0) == 0;
        if (a.randomRecord) a.seed = uint32_t(std::strtoul(tok.c_str() + 4, nullptr, 10));
        break;
      case Kind::IfirRecord: {
        auto args = Arguments(tok);
        // The size test comes first so that args[2] and args[3] exist when they are read. A
        // message from ParseArray is replaced by one naming the whole token.
        if (args.size() != 4 || !ParseArray(args[2], a.array, error) || !ParseArray(args[3], a.array2, error)) {
          error = "bad record " + tok;
          return false;
        }
        a.integer = std::atoll(args[0].c_str());
        a.integer2 = std::atoll(args[1].c_str());
        a.array.rank = a.array2.rank = 1;
        break;
      }
      case Kind::PackedMatrix: {
        auto args = Arguments(tok);
        if (args.size() != 2 || !ParseArray(args[0], a.array, error)) {
          error = "bad record " + tok;
          return false;
        }
        a.re = args[0].rfind("c128", 0) == 0 ? 1 : 0;
        a.integer = std::atoll(args[1].c_str());
        a.array.rank = 1;
        break;
      }
      case Kind::Pointer: a.null = true; break;
    }
    s.args.push_back(a);
  }
  // Options may come in any order, and a repeated one takes the last value.
  for (; k < tokens.size(); ++k) {
    if (tokens[k].rfind("@fail=", 0) == 0) s.failResizeAt = std::atoi(tokens[k].c_str() + 6);
    else if (tokens[k] == "@move") s.moveOnResize = true;
    else if (tokens[k].rfind("@offset=", 0) == 0) s.blockOffset = std::atoi(tokens[k].c_str() + 8);
    else {
      error = "unexpected '" + tokens[k] + "'";
      return false;
    }
  }
  return true;
}

// The type code sets the element size: 8 bytes for 10, 16 for 13, 4 for 3 and 7, 1 for 5, and
// -typeCode bytes for a negative code. Other codes write nothing. out must have room for count
// elements of that size.
void FillElements(void* out, int32_t typeCode, int64_t count, Fill fill, uint32_t seed) {
  Choices c(seed);
  auto* bytes = static_cast<unsigned char*>(out);
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 5e-324, -1e-310,
                             1e300, -1e300, 0.0, -0.0, 1.0};
  auto real = [&](int64_t i) -> double {
    switch (fill) {
      case Fill::Zero: return 0.0;
      case Fill::One: return 1.0;
      // Starts at 1, while the integer ramp below starts at 0.
      case Fill::Ramp: return double(i + 1);
      case Fill::Rand: return c.Unit() * 2.0 - 1.0;
      case Fill::Int: return double(c.Below(10));
      case Fill::NaN: return c.Chance(20) ? std::numeric_limits<double>::quiet_NaN() : c.Unit();
      case Fill::Inf: return c.Chance(20) ? (c.Chance(50) ? HUGE_VAL : -HUGE_VAL) : c.Unit();
      // At most 5e-311 in magnitude, below the smallest normal double of about 2.2e-308.
      case Fill::Denorm: return (c.Unit() - 0.5) * 1e-310;
      case Fill::Huge: return (c.Unit() - 0.5) * 1e305;
      case Fill::Mix: return c.Chance(50) ? specials[c.Below(std::size(specials))] : c.Unit() * 100.0 - 50.0;
      case Fill::Bits: {
        uint64_t b = (uint64_t(c.Next()) << 32) | c.Next();
        double d;
        std::memcpy(&d, &b, 8);
        return d;
      }
    }
    return 0.0;
  };
  auto integer = [&](int64_t i) -> int32_t {
    switch (fill) {
      case Fill::Zero: return 0;
      case Fill::One: return 1;
      case Fill::Ramp: return int32_t(i);
      case Fill::Int: return int32_t(c.Below(10));
      case Fill::Rand: return int32_t(c.Below(2001)) - 1000;
      case Fill::Huge: return c.Chance(50) ? INT32_MAX : INT32_MIN;
      // Integers have no NaN, infinity or denormals, so these fills give small values from -4 to 0
      // instead.
      case Fill::NaN:
      case Fill::Inf:
      case Fill::Denorm: return -int32_t(c.Below(5));
      case Fill::Mix: return c.Chance(50) ? int32_t(c.Below(8)) : int32_t(c.Next());
      case Fill::Bits: return int32_t(c.Next());
    }
    return 0;
  };
  for (int64_t i = 0; i < count; ++i) {
    switch (typeCode) {
      case 10: {
        double v = real(i);
        std::memcpy(bytes + 8 * i, &v, 8);
        break;
      }
      case 13: {
        // Both parts use the same index, so Ramp gives equal parts, (3, 3) at i = 2, while random
        // fills draw anew for each.
        double v[2] = {real(i), real(i)};
        std::memcpy(bytes + 16 * i, v, 16);
        break;
      }
      case 3:
      case 7: {
        int32_t v = integer(i);
        std::memcpy(bytes + 4 * i, &v, 4);
        break;
      }
      // Keeps the low 8 bits: ramp element 300 becomes 44, and -1 becomes 255.
      case 5: bytes[i] = uint8_t(integer(i)); break;
      default:
        // Records ignore the fill and get random bytes. With code -24, record 2 covers bytes 48 to
        // 71.
        if (typeCode < 0)
          for (int32_t b = 0; b < -typeCode; ++b) bytes[i * -typeCode + b] = uint8_t(c.Next());
        break;
    }
  }
}

}  // namespace fuzz
