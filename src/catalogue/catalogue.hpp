// The entry catalogue: a description of every exported host entry (status style,
// and for each parameter its role, kind, element type, rank, sizes and failure
// value), parsed from the rows of entries/*.def. Test harnesses, the command-line
// tool and the documentation are driven by it; a JSON form is installed with the
// library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace anakit::catalogue {

enum class Style { Returned, StatusPointer, Value, None };
enum class Role { In, Out, InOut, Status };
enum class Kind { Array, ScalarPointer, ScalarValue, Cell, StateHandle, Record, IfirRecord, PackedMatrix, Pointer };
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
