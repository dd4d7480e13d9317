// The framework shared by the subcommands of the anakit tool: errors, data files,
// results and their formatting, progress on the terminal.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "anakit/anakit.h"

namespace anakit::tool {

// A failure reported to the user; code is the library's ErrorCode (0 for errors of
// the tool itself: unreadable files, bad options).
struct ToolError : std::runtime_error {
  ToolError(const std::string& message, int32_t code = 0) : std::runtime_error(message), code(code) {}
  int32_t code;
};

// Throws for a negative code; prints a warning on stderr for a positive one.
void Check(ErrorCode code, const std::string& what);

// ---- Data files -----------------------------------------------------------------
// Columns of numbers from a text file (comma, semicolon, tab or space separated, '#'
// comments, an optional header line) or the channels of an audio file.
struct DataTable {
  std::string path;
  std::vector<std::string> names;
  std::vector<std::vector<double>> columns;
  double sampleRate = 0;  // audio files only
  int64_t rows() const { return columns.empty() ? 0 : int64_t(columns[0].size()); }
};

bool IsAudioPath(const std::string& path);
DataTable ReadDataFile(const std::string& path);

// Where a signal comes from: a file, a column (1-based index or header name; empty:
// the first column that is not a time column) and the sampling rate (0: the audio
// file's rate, else one from a time column, else 1).
struct InputOptions {
  std::string file;
  std::string column;
  double fs = 0;
};
struct Signal {
  std::vector<double> samples;
  double fs = 1;
  double t0 = 0;
  std::string name;
};
Signal ReadSignal(const InputOptions& in);
const std::vector<double>& Column(const DataTable& table, const std::string& selector, std::string* name = nullptr);

// A row-major matrix from a text file, one row a line.
struct Matrix {
  int32_t rows = 0, cols = 0;
  std::vector<double> data;
};
Matrix ReadMatrix(const std::string& path);

// "1,2,3", "[1 2 3]" or "1;2;3" -> numbers; ToolError naming what on a bad token.
std::vector<double> ParseList(const std::string& text, const std::string& what);
// A list literal, or else the first column of a data file.
std::vector<double> NumbersFromArgument(const std::string& argument, const std::string& what);

// Writes named columns as CSV, or as the channels of an audio file (by extension;
// a "time" column is left out of audio).
void WriteColumns(const std::string& path, const std::vector<std::string>& names,
                  const std::vector<std::vector<double>>& columns, double fs);

// ---- Results --------------------------------------------------------------------
using Scalar = std::variant<double, int64_t, std::string>;
struct NamedValue {
  std::string name;
  Scalar value;
};
struct ResultColumn {
  std::string name;
  std::vector<double> numbers;
  std::vector<std::string> text;  // used instead of numbers when not empty
  int64_t size() const { return text.empty() ? int64_t(numbers.size()) : int64_t(text.size()); }
};
struct Table {
  std::string name;
  std::vector<ResultColumn> columns;
  Table& Add(std::string columnName, std::vector<double> values);
  Table& AddText(std::string columnName, std::vector<std::string> values);
  int64_t rows() const;
};
struct Result {
  std::string command;
  std::vector<NamedValue> values;
  std::vector<Table> tables;
  void Set(std::string name, Scalar value) { values.push_back({std::move(name), std::move(value)}); }
  Table& AddTable(std::string name) {
    tables.push_back({std::move(name), {}});
    return tables.back();
  }
};

enum class Format { Text, Csv, Json };
struct OutputOptions {
  Format format = Format::Text;
  std::string plot;    // SVG path, empty for none
  int precision = 0;   // significant digits; 0: 10 for text, 17 for CSV (JSON is exact)
  bool summary = false;  // the named values only, no tables
};
void PrintResult(const Result& result, const OutputOptions& options, std::ostream& out);
std::string FormatNumber(double v, int precision);
// prefix followed by k ("c3").
std::string Indexed(const char* prefix, int64_t k);

// ---- Progress -------------------------------------------------------------------
// A percentage on stderr, only when stderr is a terminal and the job is large.
class Progress {
 public:
  Progress(const char* label, int64_t total, int64_t threshold = int64_t(1) << 21);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void Update(int64_t done);

 private:
  const char* label_;
  int64_t total_;
  int lastPercent_ = -1;
  bool enabled_;
};

}  // namespace anakit::tool
