#include "catalogue/catalogue.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace anakit::catalogue {
namespace {

struct RawRow {
  const char* name;
  const char* family;
  const char* style;
  const char* params;
};

constexpr RawRow kRows[] = {
#define ANAKIT_ENTRY(name, style, params) {#name, ANAKIT_CATALOGUE_FAMILY, style, params},
#include "catalogue/entries/all.inc"
#undef ANAKIT_ENTRY
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Splits at sep, ignoring separators inside brackets or parentheses.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || (s[i] == sep && depth == 0)) {
      parts.push_back(Trim(s.substr(start, i - start)));
      start = i + 1;
    } else if (s[i] == '[' || s[i] == '(') {
      ++depth;
    } else if (s[i] == ']' || s[i] == ')') {
      --depth;
    }
  }
  return parts;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    int depth = 0;
    while (j < s.size() && (s[j] != ' ' || depth > 0)) {
      if (s[j] == '[' || s[j] == '(') ++depth;
      if (s[j] == ']' || s[j] == ')') --depth;
      ++j;
    }
    if (j > i) words.push_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

bool ParseElement(std::string_view w, Element& e, int& recordBytes) {
  if (w == "i32") e = Element::I32;
  else if (w == "u32") e = Element::U32;
  else if (w == "u8") e = Element::U8;
  else if (w == "u16") e = Element::U16;
  else if (w == "f64") e = Element::F64;
  else if (w == "c128") e = Element::C128;
  else if (w.size() > 3 && w.substr(0, 3) == "rec") {
    e = Element::Record;
    recordBytes = std::atoi(std::string(w.substr(3)).c_str());
    return recordBytes > 0;
  } else {
    return false;
  }
  return true;
}

bool ParseParam(std::string_view text, Param& p, std::string& error) {
  auto words = Words(text);
  if (words.size() < 2) {
    error = "parameter '" + std::string(text) + "' needs a name and a role";
    return false;
  }
  p.name = std::string(words[0]);
  std::string_view role = words[1];
  if (role == "in") p.role = Role::In;
  else if (role == "out") p.role = Role::Out;
  else if (role == "inout") p.role = Role::InOut;
  else if (role == "status") p.role = Role::Status;
  else {
    error = "parameter '" + p.name + "': unknown role '" + std::string(role) + "'";
    return false;
  }
  size_t next = 2;
  if (p.role == Role::Status) {
    p.kind = Kind::ScalarPointer;
    p.type = Element::I32;
  } else {
    if (words.size() < 3) {
      error = "parameter '" + p.name + "' needs a kind";
      return false;
    }
    std::string_view k = words[2];
    next = 3;
    if (k == "cell") p.kind = Kind::Cell;
    else if (k == "handle") p.kind = Kind::StateHandle;
    else if (k == "rec") p.kind = Kind::Record;
    else if (k == "ifir") p.kind = Kind::IfirRecord;
    else if (k == "packed" || k == "packed:c128") {
      p.kind = Kind::PackedMatrix;
      p.type = k == "packed" ? Element::F64 : Element::C128;
    }
    else if (k == "ptr") p.kind = Kind::Pointer;
    else if (auto star = k.find("*["); star != std::string_view::npos && k.back() == ']') {
      p.kind = Kind::Buffer;
      int unused = 0;
      if (!ParseElement(k.substr(0, star), p.type, unused) || p.type != Element::F64) {
        error = "parameter '" + p.name + "': buffers hold doubles";
        return false;
      }
      p.dims.emplace_back(Trim(k.substr(star + 2, k.size() - star - 3)));
      if (p.dims[0].empty()) {
        error = "parameter '" + p.name + "': a buffer needs its length";
        return false;
      }
    } else if (auto open = k.find('['); open != std::string_view::npos) {
      if (k.back() != ']') {
        error = "parameter '" + p.name + "': unclosed dimensions";
        return false;
      }
      p.kind = Kind::Array;
      if (!ParseElement(k.substr(0, open), p.type, p.recordBytes)) {
        error = "parameter '" + p.name + "': unknown element type";
        return false;
      }
      for (auto d : Split(k.substr(open + 1, k.size() - open - 2), ',')) p.dims.emplace_back(d);
      p.rank = int(p.dims.size());
      if (p.rank > 3) {
        error = "parameter '" + p.name + "': rank above 3";
        return false;
      }
    } else {
      bool pointer = k.back() == '*';
      if (pointer) k.remove_suffix(1);
      p.kind = pointer ? Kind::ScalarPointer : Kind::ScalarValue;
      int unused = 0;
      if (!ParseElement(k, p.type, unused) || p.type == Element::Record || p.type == Element::U8) {
        error = "parameter '" + p.name + "': unknown kind '" + std::string(words[2]) + "'";
        return false;
      }
    }
  }
  for (; next < words.size(); ++next) {
    std::string_view w = words[next];
    if (w.substr(0, 5) == "fail=") {
      p.onFailure = std::string(w.substr(5));
    } else {
      error = "parameter '" + p.name + "': unknown attribute '" + std::string(w) + "'";
      return false;
    }
  }
  const bool written = p.role == Role::Out || p.role == Role::InOut;
  if (p.onFailure.empty() && written) {
    if (p.kind == Kind::Array) p.onFailure = "empty";
    else if (p.kind == Kind::ScalarPointer && (p.type == Element::F64 || p.type == Element::C128)) p.onFailure = "nan";
    else p.onFailure = "any";
  }
  static constexpr std::string_view kArrayFailures[] = {"empty", "keep", "copyback", "any"};
  static constexpr std::string_view kScalarFailures[] = {"nan", "0", "-1", "1", "nanneg", "keep", "any"};
  if (!p.onFailure.empty()) {
    bool ok = false;
    if (p.kind == Kind::Array)
      for (auto f : kArrayFailures) ok |= p.onFailure == f;
    else
      for (auto f : kScalarFailures) ok |= p.onFailure == f;
    if (!ok) {
      error = "parameter '" + p.name + "': unknown failure value '" + p.onFailure + "'";
      return false;
    }
  }
  return true;
}

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

bool ParseRow(std::string_view name, std::string_view family, std::string_view style, std::string_view params,
              Entry& e, std::string& error) {
  e = {};
  e.name = std::string(name);
  e.family = std::string(family);
  if (auto dash = style.find("--"); dash != std::string_view::npos) {
    e.note = std::string(Trim(style.substr(dash + 2)));
    style = style.substr(0, dash);
  }
  auto words = Words(Trim(style));
  if (words.empty()) {
    error = "no style";
    return false;
  }
  if (words[0] == "returned") e.style = Style::Returned;
  else if (words[0] == "status") e.style = Style::StatusPointer;
  else if (words[0] == "value") e.style = Style::Value;
  else if (words[0] == "none") e.style = Style::None;
  else {
    error = "unknown style '" + std::string(words[0]) + "'";
    return false;
  }
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "warn") e.warnings = true;
    else if (words[i] == "result=zero" || words[i] == "result=resize" || words[i] == "result=status")
      e.result = std::string(words[i].substr(7));
    else {
      error = "unknown style flag '" + std::string(words[i]) + "'";
      return false;
    }
  }
  if (!Trim(params).empty()) {
    for (auto text : Split(params, ';')) {
      Param p;
      if (!ParseParam(text, p, error)) return false;
      for (const auto& q : e.params)
        if (q.name == p.name) {
          error = "parameter '" + p.name + "' twice";
          return false;
        }
      e.params.push_back(std::move(p));
    }
  }
  int statuses = 0;
  for (const auto& p : e.params) statuses += p.role == Role::Status;
  if (e.style == Style::StatusPointer && statuses != 1) {
    error = "a status-pointer entry has one status parameter";
    return false;
  }
  if (e.style != Style::StatusPointer && statuses != 0) {
    error = "only status-pointer entries have a status parameter";
    return false;
  }
  if (e.style == Style::Value &&
      (e.params.empty() || e.params.back().kind != Kind::ScalarPointer || e.params.back().role != Role::Out)) {
    error = "a value entry ends with its result pointer";
    return false;
  }
  return true;
}

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> all;
    all.reserve(std::size(kRows));
    for (const RawRow& r : kRows) {
      Entry e;
      std::string error;
      if (!ParseRow(r.name, r.family, r.style, r.params, e, error)) {
        std::fprintf(stderr, "entry catalogue: row %s: %s\n", r.name, error.c_str());
        std::abort();
      }
      all.push_back(std::move(e));
    }
    return all;
  }();
  return entries;
}

const Entry* Find(std::string_view name) {
  for (const auto& e : Entries())
    if (e.name == name) return &e;
  return nullptr;
}

std::string_view StyleName(Style s) {
  switch (s) {
    case Style::Returned: return "returned";
    case Style::StatusPointer: return "status";
    case Style::Value: return "value";
    case Style::None: return "none";
  }
  return "?";
}

std::string_view RoleName(Role r) {
  switch (r) {
    case Role::In: return "in";
    case Role::Out: return "out";
    case Role::InOut: return "inout";
    case Role::Status: return "status";
  }
  return "?";
}

std::string_view KindName(Kind k) {
  switch (k) {
    case Kind::Array: return "array";
    case Kind::ScalarPointer: return "scalar-pointer";
    case Kind::ScalarValue: return "scalar";
    case Kind::Buffer: return "buffer";
    case Kind::Cell: return "instance-cell";
    case Kind::StateHandle: return "state-handle";
    case Kind::Record: return "record";
    case Kind::IfirRecord: return "ifir-record";
    case Kind::PackedMatrix: return "packed-matrix";
    case Kind::Pointer: return "pointer";
  }
  return "?";
}

std::string_view ElementName(Element e) {
  switch (e) {
    case Element::None: return "none";
    case Element::I32: return "i32";
    case Element::U32: return "u32";
    case Element::U8: return "u8";
    case Element::U16: return "u16";
    case Element::F64: return "f64";
    case Element::C128: return "c128";
    case Element::Record: return "record";
  }
  return "?";
}

int ElementTypeCode(Element e) {
  switch (e) {
    case Element::I32: return 3;
    case Element::U32: return 7;
    case Element::U8: return 5;
    case Element::F64: return 10;
    case Element::C128: return 13;
    default: return 0;
  }
}

std::string ToJson() {
  std::string out = "{\"version\": 1, \"entries\": [";
  bool firstEntry = true;
  for (const auto& e : Entries()) {
    out += firstEntry ? "\n  {" : ",\n  {";
    firstEntry = false;
    out += "\"name\": ";
    AppendJsonString(out, e.name);
    out += ", \"family\": ";
    AppendJsonString(out, e.family);
    out += ", \"style\": ";
    AppendJsonString(out, StyleName(e.style));
    if (e.style == Style::StatusPointer) {
      out += ", \"result\": ";
      AppendJsonString(out, e.result);
    }
    out += e.warnings ? ", \"warnings\": true" : ", \"warnings\": false";
    out += ", \"note\": ";
    AppendJsonString(out, e.note);
    out += ",\n   \"params\": [";
    bool firstParam = true;
    for (const auto& p : e.params) {
      out += firstParam ? "\n    {" : ",\n    {";
      firstParam = false;
      out += "\"name\": ";
      AppendJsonString(out, p.name);
      out += ", \"role\": ";
      AppendJsonString(out, RoleName(p.role));
      out += ", \"kind\": ";
      AppendJsonString(out, p.role == Role::Status ? "status" : KindName(p.kind));
      out += ", \"type\": ";
      AppendJsonString(out, ElementName(p.type));
      out += ", \"rank\": " + std::to_string(p.rank);
      if (p.type == Element::Record && p.kind == Kind::Array) out += ", \"recordBytes\": " + std::to_string(p.recordBytes);
      if (p.kind == Kind::Array || p.kind == Kind::Buffer) {
        out += ", \"dims\": [";
        for (size_t i = 0; i < p.dims.size(); ++i) {
          if (i) out += ", ";
          AppendJsonString(out, p.dims[i]);
        }
        out += "]";
      }
      if (!p.onFailure.empty()) {
        out += ", \"onFailure\": ";
        AppendJsonString(out, p.onFailure);
      }
      out += "}";
    }
    out += "]}";
  }
  out += "\n]}\n";
  return out;
}

}  // namespace anakit::catalogue
