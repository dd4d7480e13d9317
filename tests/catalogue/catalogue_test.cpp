// The entry catalogue against the library: every exported host entry has exactly
// one row, every row names an exported entry, and each row's parameters agree with
// the entry's C signature.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "catalogue/bindings.hpp"
#include "catalogue/catalogue.hpp"
#include "support/exported_symbols.hpp"

using namespace anakit::catalogue;

namespace {

// The library's own C functions, which are not host entries.
const std::set<std::string> kLibraryFunctions = {"SetHostModule", "LibraryAttachStatus", "ErrorName"};

// The C types a catalogue parameter may have.
bool Agrees(const Param& p, const ParamType& t) {
  const bool written = p.role == Role::Out || p.role == Role::InOut || p.role == Role::Status;
  switch (p.kind) {
    case Kind::Array: return t.type == CType::Array;
    case Kind::ScalarValue:
      return p.role == Role::In && ((p.type == Element::F64 && t.type == CType::F64) ||
                                    (p.type == Element::I32 && t.type == CType::I32) ||
                                    (p.type == Element::U16 && t.type == CType::U16));
    case Kind::ScalarPointer:
      if (p.type == Element::F64) return t.type == (written ? CType::F64Ptr : CType::ConstF64Ptr);
      if (p.type == Element::I32) return t.type == (written ? CType::I32Ptr : CType::ConstI32Ptr);
      if (p.type == Element::C128) return t.type == (written ? CType::C128Ptr : CType::ConstC128Ptr);
      return false;
    case Kind::Buffer: return t.type == (written ? CType::F64Ptr : CType::ConstF64Ptr);
    case Kind::Cell: return t.type == CType::Cell;
    case Kind::StateHandle: return t.type == CType::HandlePtr;
    case Kind::Record: return t.type == (written ? CType::RecordPtr : CType::ConstRecordPtr);
    case Kind::IfirRecord: return t.type == (written ? CType::IfirPtr : CType::ConstIfirPtr);
    case Kind::PackedMatrix: return !written && t.type == CType::ConstPackedPtr;
    case Kind::Pointer: return t.type == CType::Other;
  }
  return false;
}

}  // namespace

TEST(Catalogue, CoversTheExportedEntriesBothWays) {
  const std::set<std::string> exported = test::ExportedCSymbols(ANAKIT_LIBRARY_PATH);
  ASSERT_FALSE(exported.empty());
  std::set<std::string> rows;
  for (const auto& e : Entries()) EXPECT_TRUE(rows.insert(e.name).second) << "two rows for " << e.name;
  for (const auto& name : exported) {
    if (kLibraryFunctions.count(name)) continue;
    EXPECT_TRUE(rows.count(name)) << "exported entry without a row: " << name;
  }
  for (const auto& name : rows) EXPECT_TRUE(exported.count(name)) << "row for an entry not exported: " << name;
}

TEST(Catalogue, RowsAgreeWithTheSignatures) {
  ASSERT_EQ(Entries().size(), Bindings().size());
  for (size_t i = 0; i < Entries().size(); ++i) {
    const Entry& e = Entries()[i];
    const Binding& b = Bindings()[i];
    ASSERT_EQ(e.name, b.name);
    ASSERT_EQ(e.params.size(), b.params.size()) << e.name;
    for (size_t k = 0; k < e.params.size(); ++k)
      EXPECT_TRUE(Agrees(e.params[k], b.params[k])) << e.name << " parameter " << e.params[k].name;
    // Returned and status-pointer entries return int32; value entries return nothing.
    if (e.style == Style::Value) {
      EXPECT_FALSE(b.returnsValue) << e.name;
    } else if (e.style == Style::Returned || e.style == Style::StatusPointer) {
      EXPECT_TRUE(b.returnsValue) << e.name;
    }
  }
}

TEST(Catalogue, MalformedRowsAreRefusedWithAReason) {
  struct Case {
    const char* style;
    const char* params;
  } cases[] = {
      {"status", "x in f64[]"},                      // no status parameter
      {"returned", "x in f64[]; status status"},     // status in a returned entry
      {"status", "x sideways f64[]; status status"}, // unknown role
      {"status", "x in f65[]; status status"},       // unknown element
      {"status", "x in f64[,,,]; status status"},    // rank 4
      {"status", "x out f64[] fail=zero; status status"},
      {"value", "x in f64"},                         // no result pointer
      {"sideways", ""},
      {"status", "x in f64[]; x out f64[]; status status"},
  };
  for (const auto& c : cases) {
    Entry e;
    std::string error;
    EXPECT_FALSE(ParseRow("E", "f", c.style, c.params, e, error)) << c.style << " / " << c.params;
    EXPECT_FALSE(error.empty());
  }
  Entry e;
  std::string error;
  ASSERT_TRUE(ParseRow("E", "f", "status warn result=resize -- slow above n = 1e6",
                       "x in f64[]; y out c128[n(x)/2+1] fail=keep; k in i32*; status status", e, error))
      << error;
  EXPECT_TRUE(e.warnings);
  EXPECT_EQ(e.result, "resize");
  EXPECT_EQ(e.note, "slow above n = 1e6");
  ASSERT_EQ(e.params.size(), 4u);
  EXPECT_EQ(e.params[1].type, Element::C128);
  EXPECT_EQ(e.params[1].dims[0], "n(x)/2+1");
  EXPECT_EQ(e.params[1].onFailure, "keep");
}
