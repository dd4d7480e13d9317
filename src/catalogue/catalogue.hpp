// The entry catalogue: a description of every exported host entry (status style,
// and for each parameter its role, kind, element type, rank, sizes and failure
// value), parsed from the rows of entries/*.def. Test harnesses, the command-line
// tool and the documentation are driven by it; a JSON form is installed with the
// library.
//
// A row:  ANAKIT_ENTRY(Name, "style [warn] [result=zero|resize|status] [-- note]",
//                      "param; param; ...")
// style:  returned (the code is the function result), status (the code goes to the
//         status parameter), value (a scalar special function: its value through the
//         last pointer, no code), none. warn: positive codes are warnings (outputs
//         valid). result: what a status entry returns (default zero). A note that
//         starts with "slow" marks calls slow by design with long arrays (the
//         robustness harness keeps its arrays to 512 elements there).
// param:  name role kind [fail=value], parameters in the order of the C signature.
// role:   in, out, inout, or status (the int32 status pointer; no kind).
// kind:   arrays  f64[] c128[,] i32[,,] u32[] u8[] rec20[] (element type, one slot per
//                 dimension, each optionally a size expression the successful call
//                 gives: f64[n(x)+n(h)-1], c128[rows(a),cols(b)]; n(p) = dim 0,
//                 rows/cols(p) = dims 0/1, dim(p,k), v(p) the value of scalar p,
//                 integers, + - * /, min(a,b), max(a,b));
//         scalars f64 i32 u16 by value, f64* i32* c128* by pointer; a plain buffer
//                 of doubles by pointer, with its length: f64*[v(n)];
//         cell (instance-data cell), handle (a state handle the library allocates),
//         rec (a plain-data record by pointer), ifir, packed / packed:c128 (records
//         holding arrays; packed values real or complex), ptr.
// fail:   what an output holds after a failed call: arrays empty (default), keep,
//         copyback, any; scalars nan (default for f64*/c128*), 0, -1, 1, nanneg (NaN
//         for negative codes only), keep, any (default for i32*, records).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace anakit::catalogue {

enum class Style { Returned, StatusPointer, Value, None };
enum class Role { In, Out, InOut, Status };
enum class Kind { Array, ScalarPointer, ScalarValue, Buffer, Cell, StateHandle, Record, IfirRecord, PackedMatrix, Pointer };
enum class Element { None, I32, U32, U8, U16, F64, C128, Record };

struct Param {
  std::string name;
  Role role = Role::In;
  Kind kind = Kind::ScalarValue;
  Element type = Element::None;
  int rank = 0;                    // array rank; 0 for everything else
  int recordBytes = 0;             // element width of record arrays
  std::vector<std::string> dims;   // size expression per dimension, "" when not fixed
  // On failure: arrays "empty" (all sizes 0), "keep" (left as they were), "copyback"
  // (written as the core left them), "any" (unspecified); scalars "nan", "0", "-1", "1",
  // "nanneg" (NaN for negative codes only), "keep", "any".
  std::string onFailure;
};

struct Entry {
  std::string name;
  std::string family;
  Style style = Style::StatusPointer;
  // What a status-pointer entry returns: "zero", "resize" (the host's resize error),
  // "status" (the code again).
  std::string result = "zero";
  bool warnings = false;  // positive codes are warnings: outputs are valid
  std::vector<Param> params;
  std::string note;       // e.g. why some calls are slow by design
};

// Every entry, in the order of the rows. Rows that do not parse abort at first use
// with a message naming the row (a catalogue fault, caught by its test).
const std::vector<Entry>& Entries();
const Entry* Find(std::string_view name);

// Parses one row; returns false and a message on a malformed row.
bool ParseRow(std::string_view name, std::string_view family, std::string_view style, std::string_view params,
              Entry& out, std::string& error);

std::string_view StyleName(Style s);
std::string_view RoleName(Role r);
std::string_view KindName(Kind k);
std::string_view ElementName(Element e);
// The host type code of an element (0 for records and scalars-only types).
int ElementTypeCode(Element e);

std::string ToJson();

}  // namespace anakit::catalogue
