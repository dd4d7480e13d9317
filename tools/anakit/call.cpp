// anakit call: any host entry of the entry catalogue, called through the reference
// host with arguments from the command line (name=value: a number, a list, a file).
#include "commands.hpp"

#ifdef ANAKIT_TOOL_HAS_CATALOGUE

#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>

#include "anakit/host_runtime.h"
#include "catalogue/bindings.hpp"
#include "catalogue/catalogue.hpp"

namespace anakit::tool {

namespace {

namespace cat = anakit::catalogue;

// Builds the short text used both for the parameter table of List and for the "needs" messages of
// RunCall. Type and rank are appended only when present, so a parameter without an element type or
// with rank 0 yields just role and kind.
std::string Describe(const cat::Param& p) {
  std::string s = std::string(cat::RoleName(p.role)) + " " + std::string(cat::KindName(p.kind));
  if (p.type != cat::Element::None) s += " " + std::string(cat::ElementName(p.type));
  if (p.rank > 0) s += " rank " + std::to_string(p.rank);
  return s;
}

// Serves two requests: without an entry name it tabulates the whole catalogue, and with one it
// describes that entry and its parameters. Nothing is invoked here, and no figure goes to Finish.
int List(const CallOptions& o, const OutputOptions& out) {
  Result r;
  r.command = "call";
  if (o.entry.empty()) {
    std::vector<std::string> names, families, styles;
    for (const auto& e : cat::Entries()) {
      names.push_back(e.name);
      families.push_back(e.family);
      styles.push_back(std::string(cat::StyleName(e.style)));
    }
    r.Set("entries", int64_t(names.size()));
    r.AddTable("entries").AddText("entry", names).AddText("family", families).AddText("style", styles);
  } else {
    const cat::Entry* e = cat::Find(o.entry);
    if (!e) throw ToolError("no entry '" + o.entry + "' in the catalogue (anakit call --list)");
    r.Set("entry", e->name);
    r.Set("family", e->family);
    r.Set("style", std::string(cat::StyleName(e->style)));
    if (!e->note.empty()) r.Set("note", e->note);
    std::vector<std::string> names, what, dims;
    for (const auto& p : e->params) {
      names.push_back(p.name);
      what.push_back(Describe(p));
      std::string d;
      // Joins the dimension names with commas and shows an unnamed one as '*', so dims {"n", ""}
      // print as "n,*". The size column must get one text per parameter, even an empty one, to
      // stay level with names and what.
      for (auto& x : p.dims) d += (d.empty() ? "" : ",") + (x.empty() ? std::string("*") : x);
      dims.push_back(d);
    }
    r.AddTable("parameters").AddText("name", names).AddText("kind", what).AddText("size", dims);
  }
  return Finish(r, out, nullptr);
}

// Literal rows separated by ';' inside one list ("[1,2;3,4]") or the rows of a file.
struct Values {
  // Row after row, so element (i, j) sits at i * cols + j. MakeArray passes this order on to the
  // host matrix without rearranging it.
  std::vector<double> data;
  int32_t rows = 0, cols = 0;
};

// Turns the text of one argument into numbers plus a shape. The rank comes from the catalogue
// parameter and decides only whether a literal may hold several rows; a file keeps whatever shape
// it has, and MakeArray judges that.
Values ReadValues(const std::string& text, const std::string& name, int rank) {
  Values v;
  // A readable file wins over a literal; anything else must parse as numbers.
  bool literal = !std::ifstream(text).good();
  if (literal) {
    std::string body = text;
    // The brackets are optional, and are stripped only as a pair. The empty test must come first,
    // because front() and back() on an empty string are undefined.
    if (!body.empty() && body.front() == '[' && body.back() == ']') body = body.substr(1, body.size() - 2);
    size_t start = 0;
    while (true) {
      size_t semi = body.find(';', start);
      // Takes the text up to the next ';' or, for the last row, up to the end. With "1,2;3,4" the
      // first pass finds semi = 3 and reads 1,2; the second starts at 4, finds no ';', reads 3,4
      // and leaves the loop with rows = 2 and cols = 2.
      auto row = ParseList(body.substr(start, semi == std::string::npos ? std::string::npos : semi - start), name);
      if (rank < 2 && semi != std::string::npos)
        throw ToolError(name + ": ';' separates the rows of a matrix; this parameter is one-dimensional");
      // The first row sets the width and later rows must match it, otherwise data.size() would no
      // longer equal rows * cols. The rows > 0 test exempts the first row, which has nothing to
      // compare with.
      if (v.rows > 0 && int32_t(row.size()) != v.cols) throw ToolError(name + ": rows of different lengths");
      v.cols = int32_t(row.size());
      ++v.rows;
      v.data.insert(v.data.end(), row.begin(), row.end());
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
    if (rank < 2) v.rows = 1;
    return v;
  }
  Matrix m = ReadMatrix(text);
  v.rows = m.rows;
  v.cols = m.cols;
  v.data = m.data;
  return v;
}

// Converts only exact whole numbers: 2.5 is refused, not rounded. NaN fails the first test because
// it compares unequal to itself, and infinity fails the second. The range test has to precede the
// cast, since casting an out-of-range double to int32_t is undefined.
int32_t ToInt(double d, const std::string& name) {
  if (d != std::floor(d) || std::fabs(d) > 2147483647.0) throw ToolError(name + ": " + FormatNumber(d, 17) + " is not an int32");
  return int32_t(d);
}

// A host array of the parameter's element type from the values: 1-D from a list or a
// file's first column (complex: re,im pairs or two columns), 2-D from rows.
ArrayHandle MakeArray(const cat::Param& p, const std::string& text) {
  Values v = ReadValues(text, p.name, p.rank);
  int code = cat::ElementTypeCode(p.type);
  // A zero type code marks an element type that has no plain host array, so the call stops before
  // any shape is worked out.
  if (code == 0) throw ToolError(p.name + ": arrays of records cannot be given on the command line");
  bool complex = p.type == cat::Element::C128;
  std::vector<double> flat;
  int32_t rows = v.rows, cols = v.cols;
  if (p.rank == 1) {
    if (complex) {
      // Two file columns, or a literal list of re,im pairs.
      if (v.cols == 2 && v.rows > 1) {
        flat = v.data;
      } else {
        // Two values make one element, so an odd count would leave a real part without its
        // imaginary one. The list 1,2,3,4 becomes two elements, 1+2i and 3+4i, and cols ends up as
        // 2.
        if (v.data.size() % 2) throw ToolError(p.name + ": complex values come as re,im pairs");
        flat = v.data;
      }
      cols = int32_t(flat.size() / 2);
    } else {
      // A single row and a single column are both accepted, because they flatten to the same
      // sequence. Only a true matrix is refused, as its reading order would be ambiguous for a
      // vector.
      if (v.rows > 1 && v.cols > 1) throw ToolError(p.name + ": one column expected, the file has " + std::to_string(v.cols));
      flat = v.data;
      cols = int32_t(flat.size());
    }
    rows = 1;
  } else if (p.rank == 2) {
    if (complex) {
      // Here cols changes from counting doubles to counting complex elements: a row of 4 numbers
      // gives 2 columns. The data needs no reordering, since re and im are already neighbours.
      if (v.cols % 2) throw ToolError(p.name + ": complex matrix rows come as re,im pairs");
      cols = v.cols / 2;
    }
    flat = v.data;
  } else {
    throw ToolError(p.name + ": arrays of rank " + std::to_string(p.rank) + " cannot be given on the command line");
  }
  // Packed image of the elements in the layout the host array takes, without gaps. Each value must
  // be narrowed to the exact element width before it is appended, or all later elements would
  // shift.
  std::vector<std::byte> bytes;
  auto put = [&](const void* src, size_t n) {
    auto b = static_cast<const std::byte*>(src);
    bytes.insert(bytes.end(), b, b + n);
  };
  for (double d : flat) {
    switch (p.type) {
      case cat::Element::F64:
      // Complex needs no case of its own: flat holds re and im in turn, so two successive 8-byte
      // writes form one 16-byte element.
      case cat::Element::C128: put(&d, sizeof d); break;
      case cat::Element::I32: {
        int32_t i = ToInt(d, p.name);
        put(&i, sizeof i);
        break;
      }
      case cat::Element::U32: {
        if (d < 0) throw ToolError(p.name + ": values must not be negative");
        uint32_t u = uint32_t(ToInt(d, p.name));
        put(&u, sizeof u);
        break;
      }
      case cat::Element::U8: {
        if (d < 0 || d > 255) throw ToolError(p.name + ": values must lie in 0..255");
        uint8_t u = uint8_t(d);
        put(&u, sizeof u);
        break;
      }
      case cat::Element::U16: {
        if (d < 0 || d > 65535) throw ToolError(p.name + ": values must lie in 0..65535");
        uint16_t u = uint16_t(d);
        put(&u, sizeof u);
        break;
      }
      default: throw ToolError(p.name + ": unsupported element type");
    }
  }
  // The host array is created straight from the packed bytes. The caller owns the handle; RunCall
  // records it in CallState, which frees it.
  ArrayHandle h = p.rank == 1 ? AnakitHostNewVector(code, cols, bytes.data())
                              : AnakitHostNewMatrix(code, rows, cols, bytes.data());
  if (!h) throw ToolError(p.name + ": out of memory", ErrOutOfMemory);
  return h;
}

// Reads an array back: one column per element (complex: re and im), a 2-D array as
// one table with a column per matrix column.
void ReadArray(const cat::Param& p, ArrayHandle h, Result& r) {
  int32_t rank = AnakitHostArrayRank(h);
  int64_t count = AnakitHostArrayCount(h);
  int code = AnakitHostArrayType(h);
  int32_t rows = rank >= 2 ? AnakitHostArrayDim(h, 0) : int32_t(count);
  int32_t cols = rank >= 2 ? AnakitHostArrayDim(h, 1) : 1;
  // A higher rank is flattened to the first dimension by everything else: 2x3x4 has 24 elements
  // and prints as 2 rows of 12 columns. The max avoids dividing by zero when the first dimension
  // is 0.
  if (rank > 2) cols = int32_t(count / std::max(rows, 1));
  // Bytes per element for the type codes that can be decoded below. Zero means an element this
  // function cannot show as numbers, and then only the element count is reported.
  int width = code == 10 ? 8 : code == 13 ? 16 : code == 5 ? 1 : code == 3 || code == 7 ? 4 : 0;
  if (p.type == cat::Element::U16) width = 2;
  Table& t = r.AddTable(p.name);
  if (width == 0) {
    t.Add("count", {double(count)});
    return;
  }
  std::vector<std::byte> raw(size_t(count) * width);
  AnakitHostReadArray(h, raw.data(), count);
  // Decodes element i from the raw bytes; part picks re (0) or im (1) and matters only for code
  // 13. The default case is reached only for U16, since other unlisted codes have width 0 and have
  // already returned.
  auto value = [&](int64_t i, int part) -> double {
    const std::byte* b = raw.data() + i * width;
    switch (code) {
      case 10: { double d; std::memcpy(&d, b, 8); return d; }
      case 13: { double d; std::memcpy(&d, b + 8 * part, 8); return d; }
      case 3: { int32_t v; std::memcpy(&v, b, 4); return v; }
      case 7: { uint32_t v; std::memcpy(&v, b, 4); return v; }
      case 5: return double(uint8_t(*b));
      default: { uint16_t v; std::memcpy(&v, b, 2); return v; }
    }
  };
  for (int32_t c = 0; c < cols; ++c) {
    std::vector<double> re, im;
    for (int32_t i = 0; i < rows; ++i) {
      // Row-major position, widened to 64 bits before multiplying so that a large array cannot
      // overflow int32. With 3 columns, row 1 and column 2 give 1 * 3 + 2 = 5.
      int64_t k = int64_t(i) * cols + c;
      re.push_back(value(k, 0));
      if (code == 13) im.push_back(value(k, 1));
    }
    std::string base = rank >= 2 ? Indexed("c", c + 1) : p.name;
    if (code == 13) {
      t.Add(base + "_re", re).Add(base + "_im", im);
    } else {
      t.Add(base, re);
    }
  }
}

// The host objects of one call, freed on every path.
struct CallState {
  // One slot per catalogue parameter, at the same index; filling, invoking and reading back all
  // rely on that match.
  std::vector<cat::ArgSlot> slots;
  // Input and output arrays alike. The slots hold the same handles, but the arrays are freed
  // through this list alone, so each goes exactly once.
  std::vector<ArrayHandle> arrays;
  std::vector<InstanceDataPtr> cells;
  // Runs after a normal return and also when a ToolError leaves RunCall halfway, which is why
  // handles are recorded here as soon as they exist. Slots without a state handle are skipped.
  ~CallState() {
    for (auto c : cells) AnakitHostDisposeCallSite(c);
    for (auto& s : slots)
      if (s.stateHandle) HostDisposeHandle(s.stateHandle);
    for (auto h : arrays) AnakitHostFreeArray(h);
  }
};

}  // namespace

int RunCall(const CallOptions& o, const OutputOptions& out) {
  if (o.list || o.entry.empty()) return List(o, out);
  const cat::Entry* e = cat::Find(o.entry);
  const cat::Binding* b = cat::FindBinding(o.entry);
  if (!e || !b) throw ToolError("no entry '" + o.entry + "' in the catalogue (anakit call --list)");
  std::map<std::string, std::string> given;
  for (const auto& a : o.arguments) {
    auto eq = a.find('=');
    if (eq == std::string::npos || eq == 0) throw ToolError("arguments are name=value, not '" + a + "'");
    // Splits at the first '=', so a value may itself contain one. A name given twice keeps its
    // last value.
    given[a.substr(0, eq)] = a.substr(eq + 1);
  }
  // Misspelled names are caught before any host object is created. Without this check the main
  // loop would ignore them, because it only looks up names the entry has.
  for (const auto& [name, value] : given) {
    bool known = false;
    for (const auto& p : e->params) known |= p.name == name;
    if (!known) throw ToolError(o.entry + " has no parameter '" + name + "' (anakit call " + o.entry + " --list)");
  }
  CallState call;
  // Sized once, before the loop takes references into it, and not resized afterwards. The count
  // includes outputs and the status parameter, which keep their place although nothing is read for
  // them from the command line.
  call.slots.resize(e->params.size());
  int statusSlot = -1;
  for (size_t i = 0; i < e->params.size(); ++i) {
    const cat::Param& p = e->params[i];
    cat::ArgSlot& s = call.slots[i];
    auto it = given.find(p.name);
    bool input = p.role == cat::Role::In || p.role == cat::Role::InOut;
    if (p.role == cat::Role::Status) {
      // The slot index is kept because a status-pointer entry delivers its code there, to be
      // fetched after the invocation.
      statusSlot = int(i);
      continue;
    }
    if (it != given.end() && !input) throw ToolError(p.name + " is an output of " + o.entry);
    switch (p.kind) {
      case cat::Kind::Array:
        if (input) {
          if (it == given.end()) throw ToolError(o.entry + " needs " + p.name + "=... (" + Describe(p) + ")");
          s.handle = MakeArray(p, it->second);
        } else {
          // An output array starts empty and is left for the entry to fill. Rank 1 and type code
          // 10 stand in where the catalogue gives no usable rank or code, so that a handle can
          // still be made.
          s.handle = AnakitHostNewEmptyArray(cat::ElementTypeCode(p.type) ? cat::ElementTypeCode(p.type) : 10,
                                             std::max(p.rank, 1));
        }
        if (!s.handle) throw ToolError(p.name + ": out of memory", ErrOutOfMemory);
        call.arrays.push_back(s.handle);
        break;
      case cat::Kind::ScalarPointer:
      case cat::Kind::ScalarValue: {
        if (!input) break;
        if (it == given.end()) throw ToolError(o.entry + " needs " + p.name + "=... (" + Describe(p) + ")");
        auto v = ParseList(it->second, p.name);
        bool complex = p.type == cat::Element::C128;
        // A complex scalar takes exactly two numbers, as in z=1,2 for 1+2i; other types take
        // exactly one. The check also guards the v[0] and v[1] accesses below.
        if (v.size() != (complex ? 2u : 1u))
          throw ToolError(p.name + ": " + (complex ? "one re,im pair" : "one number") + " expected");
        if (p.type == cat::Element::F64) s.f64 = v[0];
        else if (p.type == cat::Element::I32) s.i32 = ToInt(v[0], p.name);
        else if (p.type == cat::Element::U16) s.u16 = uint16_t(ToInt(v[0], p.name));
        else if (complex) s.c128 = {v[0], v[1]};
        break;
      }
      case cat::Kind::Cell: {
        s.cell = AnakitHostNewInstanceCell();
        call.cells.push_back(s.cell);
        break;
      }
      case cat::Kind::Pointer: s.null = true; break;
      default:
        // Records, state handles and record-holding structures start zeroed.
        if (it != given.end()) throw ToolError(p.name + ": records cannot be given on the command line");
        break;
    }
  }
  // A pointer parameter followed by its count n is a raw array: the slot holds one
  // value, so only n <= 1 can be called safely.
  for (size_t i = 0; i + 1 < e->params.size(); ++i) {
    const cat::Param& p = e->params[i];
    const cat::Param& q = e->params[i + 1];
    if (p.kind == cat::Kind::ScalarPointer && p.role == cat::Role::In && q.kind == cat::Kind::ScalarValue &&
        q.name == "n" && call.slots[i + 1].i32 > 1)
      throw ToolError(p.name + " is read as n values, and the command line passes one: call " + o.entry +
                      " with n=1, or use the subcommand made for it");
  }
  int32_t result = b->invoke(call.slots.data());
  int32_t code = 0;
  // Where the outcome is found depends on the entry's style: the return value, or the status slot.
  // For any other style, or without a status parameter, code stays 0 and the call counts as
  // successful.
  if (e->style == cat::Style::Returned) code = result;
  else if (e->style == cat::Style::StatusPointer && statusSlot >= 0) code = call.slots[statusSlot].i32;

  Result r;
  r.command = "call";
  r.Set("entry", e->name);
  r.Set("code", int64_t(code));
  r.Set("code_name", std::string(ErrorName(code)));
  if (e->style == cat::Style::StatusPointer) r.Set("returned", int64_t(result));
  Figure fig;
  for (size_t i = 0; i < e->params.size(); ++i) {
    const cat::Param& p = e->params[i];
    const cat::ArgSlot& s = call.slots[i];
    if (p.role != cat::Role::Out && p.role != cat::Role::InOut) continue;
    switch (p.kind) {
      case cat::Kind::Array: {
        ReadArray(p, s.handle, r);
        // Relies on ReadArray adding exactly one table per call, even for elements it cannot
        // decode.
        const Table& t = r.tables.back();
        // Plots only numeric tables with at least two rows, as a single point makes no line. This
        // also leaves out the one-row count table of undecodable elements.
        if (!t.columns.empty() && t.columns[0].text.empty() && t.columns[0].numbers.size() > 1) {
          Panel pnl;
          pnl.title = p.name;
          pnl.xLabel = "index";
          for (auto& c : t.columns) {
            std::vector<double> idx(c.numbers.size());
            for (size_t k = 0; k < idx.size(); ++k) idx[k] = double(k);
            pnl.series.push_back({c.name, idx, c.numbers, SeriesStyle::Line, -1, false});
          }
          fig.panels.push_back(pnl);
        }
        break;
      }
      case cat::Kind::ScalarPointer:
        if (p.type == cat::Element::F64) r.Set(p.name, s.f64);
        else if (p.type == cat::Element::I32) r.Set(p.name, int64_t(s.i32));
        else if (p.type == cat::Element::C128) r.Set(p.name + "_re", s.c128.re), r.Set(p.name + "_im", s.c128.im);
        break;
      default: break;
    }
  }
  fig.title = e->name;
  // The result is written before the code is judged, so the outputs and code of a failed call
  // still reach the user. Afterwards a negative code becomes a ToolError, while a positive one
  // only warns on stderr and the command returns 0.
  Finish(r, out, fig.panels.empty() ? nullptr : &fig);
  if (code < 0) throw ToolError(e->name + " reported an error", code);
  if (code > 0) std::cerr << "anakit: warning: " << e->name << ": " << ErrorName(code) << " (" << code << ")\n";
  return 0;
}

}  // namespace anakit::tool

#else

namespace anakit::tool {

// Keeps the same signature in builds without the catalogue, so callers link unchanged and the user
// gets a clear message.
int RunCall(const CallOptions&, const OutputOptions&) {
  throw ToolError("'call' needs the entry catalogue, which this build does not have");
}

}  // namespace anakit::tool

#endif
