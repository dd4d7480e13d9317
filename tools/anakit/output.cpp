// Printing results as aligned text, CSV or JSON, and the progress indicator.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "tool.hpp"

namespace anakit::tool {

// Builds tables of named columns, prints results in one of three layouts and draws progress on
// standard error. Callers chain Add and AddText to fill a table, then PrintResult picks what to
// show and with how many digits, and hands it to the printer for the format. The text and CSV
// printers walk rows and share Cell, which evens out columns of unequal length, while the JSON
// printer walks columns. Progress stands apart: its constructor decides once whether to draw, and
// Update and the destructor obey that.
Table& Table::Add(std::string columnName, std::vector<double> values) {
  columns.push_back({std::move(columnName), std::move(values), {}});
  return *this;
}

Table& Table::AddText(std::string columnName, std::vector<std::string> values) {
  columns.push_back({std::move(columnName), {}, std::move(values)});
  return *this;
}

// The longest column sets the row count, and a table without columns has 0 rows.
int64_t Table::rows() const {
  int64_t n = 0;
  for (auto& c : columns) n = std::max(n, c.size());
  return n;
}

// The precision counts significant digits, not decimals: 1234567 at precision 3 gives "1.23e+06".
std::string FormatNumber(double v, int precision) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.*g", precision, v);
  return buffer;
}

std::string Indexed(const char* prefix, int64_t k) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%lld", prefix, static_cast<long long>(k));
  return buffer;
}

namespace {

// Integers are written in full whatever the precision; it applies to doubles alone.
std::string ScalarText(const Scalar& s, int precision) {
  if (auto d = std::get_if<double>(&s)) return FormatNumber(*d, precision);
  if (auto i = std::get_if<int64_t>(&s)) return std::to_string(*i);
  return std::get<std::string>(s);
}

// A non-empty text vector is what marks a column as text. Rows past the column's end give an empty
// string, so shorter columns can be printed beside longer ones.
std::string Cell(const ResultColumn& c, int64_t row, int precision) {
  if (!c.text.empty()) return row < int64_t(c.text.size()) ? c.text[row] : "";
  return row < int64_t(c.numbers.size()) ? FormatNumber(c.numbers[row], precision) : "";
}

// Inner quotes are doubled and the whole is wrapped in quotes, so a"b becomes "a""b".
std::string CsvQuote(const std::string& s) {
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

void PrintText(const Result& r, int precision, std::ostream& out) {
  size_t width = 0;
  for (auto& v : r.values) width = std::max(width, v.name.size());
  for (auto& v : r.values)
    out << v.name << std::string(width - v.name.size() + 2, ' ') << ScalarText(v.value, precision) << '\n';
  for (auto& t : r.tables) {
    // The address comparison finds the first table, which needs a blank line before it only if
    // values were printed above.
    if (!r.values.empty() || &t != &r.tables.front()) out << '\n';
    if (r.tables.size() > 1 || !r.values.empty()) out << t.name << ":\n";
    int64_t rows = t.rows();
    std::vector<size_t> widths;
    for (auto& c : t.columns) {
      size_t w = c.name.size();
      // Cells are formatted once here to measure them and again when printed, so both passes must
      // use the same precision.
      for (int64_t i = 0; i < rows; ++i) w = std::max(w, Cell(c, i, precision).size());
      widths.push_back(w);
    }
    // Numbers are right-aligned, text left-aligned.
    auto put = [&](const std::string& s, size_t i, bool right) {
      // The width covers the header and all cells of the column, so this subtraction cannot go
      // below zero.
      std::string pad(widths[i] - s.size(), ' ');
      // Text in the last column gets no padding, which avoids trailing spaces.
      out << (i ? "  " : "") << (right ? pad + s : s + (i + 1 < widths.size() ? pad : ""));
    };
    for (size_t i = 0; i < t.columns.size(); ++i) put(t.columns[i].name, i, t.columns[i].text.empty());
    out << '\n';
    for (int64_t row = 0; row < rows; ++row) {
      for (size_t i = 0; i < t.columns.size(); ++i)
        put(Cell(t.columns[i], row, precision), i, t.columns[i].text.empty());
      out << '\n';
    }
  }
}

void PrintCsv(const Result& r, int precision, std::ostream& out) {
  for (auto& v : r.values) out << "# " << v.name << " = " << ScalarText(v.value, precision) << '\n';
  for (auto& t : r.tables) {
    if (&t != &r.tables.front()) out << '\n';
    if (r.tables.size() > 1) out << "# table: " << t.name << '\n';
    for (size_t i = 0; i < t.columns.size(); ++i) out << (i ? "," : "") << CsvQuote(t.columns[i].name);
    out << '\n';
    for (int64_t row = 0, rows = t.rows(); row < rows; ++row) {
      for (size_t i = 0; i < t.columns.size(); ++i) out << (i ? "," : "") << CsvQuote(Cell(t.columns[i], row, precision));
      out << '\n';
    }
  }
}

nlohmann::ordered_json JsonNumber(double v) {
  // JSON has no NaN or infinity: they become null.
  if (!std::isfinite(v)) return nullptr;
  return v;
}

void PrintJson(const Result& r, std::ostream& out) {
  nlohmann::ordered_json j;
  j["command"] = r.command;
  // Created even when there are no values, so readers find the key in any case; the same goes for
  // "tables". Names become keys, so a repeated name replaces the earlier entry.
  j["values"] = nlohmann::ordered_json::object();
  for (auto& v : r.values) {
    if (auto d = std::get_if<double>(&v.value)) j["values"][v.name] = JsonNumber(*d);
    else if (auto i = std::get_if<int64_t>(&v.value)) j["values"][v.name] = *i;
    else j["values"][v.name] = std::get<std::string>(v.value);
  }
  j["tables"] = nlohmann::ordered_json::object();
  for (auto& t : r.tables) {
    auto& jt = j["tables"][t.name];
    jt = nlohmann::ordered_json::object();
    for (auto& c : t.columns) {
      auto a = nlohmann::ordered_json::array();
      if (!c.text.empty()) {
        for (auto& s : c.text) a.push_back(s);
      } else {
        for (double v : c.numbers) a.push_back(JsonNumber(v));
      }
      jt[c.name] = std::move(a);
    }
  }
  out << j.dump(1) << '\n';
}

}  // namespace

void PrintResult(const Result& full, const OutputOptions& options, std::ostream& out) {
  Result summary;
  // A summary keeps the command and the values but drops the tables.
  if (options.summary) summary = {full.command, full.values, {}};
  const Result& result = options.summary ? summary : full;
  switch (options.format) {
    case Format::Text: PrintText(result, options.precision > 0 ? options.precision : 10, out); break;
    // 17 significant digits are enough to read a double back exactly; text defaults to 10 for
    // legibility.
    case Format::Csv: PrintCsv(result, options.precision > 0 ? options.precision : 17, out); break;
    case Format::Json: PrintJson(result, out); break;
  }
}

Progress::Progress(const char* label, int64_t total, int64_t threshold)
    : label_(label), total_(total), enabled_(total >= threshold && isatty(STDERR_FILENO)) {}

Progress::~Progress() {
  if (enabled_ && lastPercent_ >= 0) std::fprintf(stderr, "\r%s: done      \n", label_);
}

void Progress::Update(int64_t done) {
  if (!enabled_ || total_ <= 0) return;
  // The division truncates, so 999 of 1000 shows 99% and 100% waits for the full total. Counts
  // beyond the total are clamped.
  int percent = int(100 * std::min(done, total_) / total_);
  // Redrawing only when the percentage changes keeps frequent calls cheap.
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  std::fprintf(stderr, "\r%s: %3d%%", label_, percent);
  std::fflush(stderr);
}

}  // namespace anakit::tool
