// Reading and writing the tool's data files: text columns and audio.
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tool.hpp"

namespace anakit::tool {

namespace {

// The cast to unsigned char matters because std::tolower is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Returns the lowercase text after the last dot, without the dot. A dot that lies before the last
// slash belongs to a directory, so "run.1/data" gives "" while "a/B.WAV" gives "wav".
std::string Extension(const std::string& path) {
  auto dot = path.find_last_of('.');
  auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return Lower(path.substr(dot + 1));
}

// Comma- or semicolon-separated when the line has either (fields trimmed, empty
// fields kept), otherwise separated by runs of blanks.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  // One comma or semicolon anywhere switches the whole line to delimited mode, where blanks no
  // longer separate: "1 2,3" gives the two fields "1 2" and "3".
  bool delimited = line.find_first_of(",;") != std::string::npos;
  std::string current;
  auto trim = [](std::string f) {
    auto b = f.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    return f.substr(b, f.find_last_not_of(" \t\r") - b + 1);
  };
  if (delimited) {
    for (char c : line) {
      if (c == ',' || c == ';') {
        fields.push_back(trim(current));
        current.clear();
      } else {
        current += c;
      }
    }
    // The last field has no delimiter after it, so it is pushed here. A line ending in a comma
    // therefore yields a trailing empty field.
    fields.push_back(trim(current));
    return fields;
  }
  std::istringstream words(line);
  for (std::string w; words >> w;) fields.push_back(w);
  return fields;
}

// The whole token must be consumed, so "12abc" and the empty string fail, and *value stays
// untouched on failure. strtod also takes "nan", "inf" and exponent forms, so such words count as
// numbers when ReadText looks for a header.
bool ParseDouble(const std::string& token, double* value) {
  if (token.empty()) return false;
  const char* s = token.c_str();
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s, &end);
  if (end == s || *end != '\0') return false;
  *value = v;
  return true;
}

// Strips one pair of matching quotes. This runs after SplitFields, so a comma inside quotes has
// already split the name.
std::string Unquote(std::string s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  return s;
}

// Reads line by line into one vector per column. The first line with any fields may be a header;
// from then on each line must be fully numeric and as wide as the table. Without a header the
// columns are named c1, c2 and so on. Failures throw ToolError, with the line number where one
// line is to blame.
DataTable ReadText(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ToolError("cannot open '" + path + "': " + std::strerror(errno));
  DataTable t;
  t.path = path;
  std::error_code ec;
  auto bytes = std::filesystem::file_size(path, ec);
  // When the size cannot be read, the error code form of file_size avoids an exception and
  // progress gets a total of 0.
  Progress progress("reading", ec ? 0 : int64_t(bytes), int64_t(1) << 26);
  std::string line;
  int64_t lineNumber = 0;
  bool headerAllowed = true;
  while (std::getline(in, line)) {
    if (++lineNumber % 8192 == 0) progress.Update(int64_t(in.tellg()));
    auto hash = line.find('#');
    // Everything from the '#' on is dropped before splitting, so a line with just a comment has no
    // fields and is skipped, and a header behind a '#' is not seen as one.
    if (hash != std::string::npos) line.erase(hash);
    auto fields = SplitFields(line);
    if (fields.empty()) continue;
    std::vector<double> row(fields.size());
    bool numeric = true;
    for (size_t i = 0; i < fields.size() && numeric; ++i) numeric = ParseDouble(fields[i], &row[i]);
    // One non-numeric field makes the whole line a header. It also fixes the column count, which
    // later rows are checked against.
    if (!numeric && headerAllowed) {
      for (auto& f : fields) t.names.push_back(Unquote(f));
      t.columns.resize(fields.size());
      headerAllowed = false;
      continue;
    }
    // The loop above stopped at the first bad field without keeping it, so the fields are parsed
    // again to name it in the message. An empty field, as in "1,,3", ends up here too.
    if (!numeric) {
      for (auto& f : fields) {
        double v;
        if (!ParseDouble(f, &v))
          throw ToolError(path + ":" + std::to_string(lineNumber) + ": not a number: '" + f + "'");
      }
    }
    headerAllowed = false;
    // Without a header, the first numeric row sets the number of columns.
    if (t.columns.empty()) t.columns.resize(row.size());
    if (row.size() != t.columns.size())
      throw ToolError(path + ":" + std::to_string(lineNumber) + ": " + std::to_string(row.size()) +
                      " values where the file has " + std::to_string(t.columns.size()) + " columns");
    for (size_t i = 0; i < row.size(); ++i) t.columns[i].push_back(row[i]);
  }
  if (t.names.empty())
    for (size_t i = 0; i < t.columns.size(); ++i) t.names.push_back(Indexed("c", i + 1));
  if (t.rows() == 0) throw ToolError("'" + path + "' holds no numbers");
  return t;
}

// Turns interleaved frames into one column per channel, named ch1, ch2 and so on, and takes the
// sampling rate from the file. The handle is closed before each throw that follows a successful
// open.
DataTable ReadAudio(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) throw ToolError("cannot read audio file '" + path + "': " + sf_strerror(nullptr));
  if (info.channels < 1 || info.frames < 1) {
    sf_close(f);
    throw ToolError("'" + path + "' holds no samples");
  }
  // Dividing the limit instead of multiplying frames by channels keeps the test itself from
  // overflowing. For two channels it allows 1073741823 frames.
  if (info.frames > INT32_MAX / info.channels) {
    sf_close(f);
    throw ToolError("'" + path + "' is too long (more than 2^31 samples)");
  }
  std::vector<double> frames(size_t(info.frames) * info.channels);
  sf_count_t got = sf_readf_double(f, frames.data(), info.frames);
  sf_close(f);
  DataTable t;
  t.path = path;
  t.sampleRate = info.samplerate;
  // Sized by the frames actually delivered, which can be fewer than the header announced.
  t.columns.assign(info.channels, std::vector<double>(size_t(got)));
  for (int c = 0; c < info.channels; ++c) {
    t.names.push_back(Indexed("ch", c + 1));
    // Sample i of channel c lies at i * channels + c: in stereo, frame 3 of the second channel is
    // element 7.
    for (sf_count_t i = 0; i < got; ++i) t.columns[c][i] = frames[size_t(i) * info.channels + c];
  }
  return t;
}

bool IsTimeName(const std::string& name) {
  auto n = Lower(name);
  return n == "time" || n == "t" || n == "seconds" || n == "s";
}

// Index of the first column with a time-like name, or -1. ReadSignal takes the start time and, if
// need be, the rate from it.
int TimeColumnIndex(const DataTable& t) {
  for (size_t i = 0; i < t.names.size(); ++i)
    if (IsTimeName(t.names[i])) return int(i);
  return -1;
}

// The libsndfile format to write for an extension, or 0 when the tool has none. IsAudioPath
// accepts a few more extensions, which are sent to the audio reader but refused by WriteColumns.
int SfFormatFor(const std::string& ext) {
  if (ext == "wav") return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  if (ext == "flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  if (ext == "aiff" || ext == "aif") return SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
  if (ext == "au") return SF_FORMAT_AU | SF_FORMAT_FLOAT;
  if (ext == "caf") return SF_FORMAT_CAF | SF_FORMAT_FLOAT;
  if (ext == "w64") return SF_FORMAT_W64 | SF_FORMAT_FLOAT;
  if (ext == "ogg") return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  return 0;
}

}  // namespace

// Negative codes are errors and throw with the code attached; positive ones are warnings on stderr
// and the caller goes on with its result; zero is silent.
void Check(ErrorCode code, const std::string& what) {
  if (code < 0) throw ToolError(what + " failed", code);
  if (code > 0) std::cerr << "anakit: warning: " << what << ": " << ErrorName(code) << " (" << code << ")\n";
}

bool IsAudioPath(const std::string& path) {
  auto e = Extension(path);
  return SfFormatFor(e) != 0 || e == "mp3" || e == "opus" || e == "snd" || e == "voc" || e == "sf";
}

DataTable ReadDataFile(const std::string& path) { return IsAudioPath(path) ? ReadAudio(path) : ReadText(path); }

// Picks a column by 1-based number or by name without regard to case. The returned reference
// points into the table, so the table must outlive it.
const std::vector<double>& Column(const DataTable& table, const std::string& selector, std::string* name) {
  int index = -1;
  if (selector.empty()) {
    int timeColumn = TimeColumnIndex(table);
    // With no selector, a leading time column is passed over when there is another column to take.
    index = (timeColumn == 0 && table.columns.size() > 1) ? 1 : 0;
  } else {
    char* end = nullptr;
    long k = std::strtol(selector.c_str(), &end, 10);
    // A selector that is entirely an integer is a position, never a name: "2" means the second
    // column even if some column is named "2".
    if (*end == '\0' && end != selector.c_str()) {
      if (k < 1 || k > long(table.columns.size()))
        throw ToolError("column " + selector + " is not in '" + table.path + "' (" + std::to_string(table.columns.size()) +
                        " columns)");
      index = int(k - 1);
    } else {
      // The loop does not stop at a match, so among equal names the last column wins.
      for (size_t i = 0; i < table.names.size(); ++i)
        if (Lower(table.names[i]) == Lower(selector)) index = int(i);
      if (index < 0) {
        std::string known;
        for (auto& n : table.names) known += (known.empty() ? "" : ", ") + n;
        throw ToolError("no column '" + selector + "' in '" + table.path + "' (columns: " + known + ")");
      }
    }
  }
  if (name) *name = table.names[index];
  return table.columns[index];
}

// Extracts one column and settles its sampling rate: an explicit rate wins, then the audio file's
// own, then the time column, and failing these the default in Signal stays. The start time comes
// from the time column even when the rate is given.
Signal ReadSignal(const InputOptions& in) {
  DataTable t = ReadDataFile(in.file);
  Signal s;
  s.samples = Column(t, in.column, &s.name);
  // Signal lengths are passed on as int32_t, as in RunFilterApply, so longer columns are refused
  // here.
  if (s.samples.size() > size_t(INT32_MAX)) throw ToolError("'" + in.file + "' has too many rows");
  int timeColumn = TimeColumnIndex(t);
  if (timeColumn >= 0 && t.rows() > 0) s.t0 = t.columns[timeColumn][0];
  if (in.fs > 0) {
    s.fs = in.fs;
  } else if (t.sampleRate > 0) {
    s.fs = t.sampleRate;
  } else if (timeColumn >= 0 && t.rows() >= 2) {
    const auto& time = t.columns[timeColumn];
    double span = time.back() - time.front();
    // Written as a negation so that a NaN span is refused as well.
    if (!(span > 0) || !std::isfinite(span)) throw ToolError("the time column of '" + in.file + "' does not increase");
    // N rows span N - 1 intervals: 1001 rows from 0 to 2 seconds give 1000 / 2 = 500. This is the
    // mean rate; even spacing is not checked.
    s.fs = double(time.size() - 1) / span;
  }
  if (!(s.fs > 0) || !std::isfinite(s.fs)) throw ToolError("the sampling rate must be positive and finite");
  return s;
}

// Parses the file as text whatever its extension, and turns the table's columns into row-major
// storage: in a 2 by 3 matrix, row 1, column 2 (from 0) is element 5.
Matrix ReadMatrix(const std::string& path) {
  DataTable t = ReadText(path);
  Matrix m;
  m.rows = int32_t(t.rows());
  m.cols = int32_t(t.columns.size());
  m.data.resize(size_t(m.rows) * m.cols);
  for (int32_t c = 0; c < m.cols; ++c)
    for (int32_t r = 0; r < m.rows; ++r) m.data[size_t(r) * m.cols + c] = t.columns[c][r];
  return m;
}

// Accepts a list with or without square brackets. Empty fields are skipped, unlike in data files,
// so "1,,2" gives two values and "[]" gives none.
std::vector<double> ParseList(const std::string& text, const std::string& what) {
  std::string s = text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(0, 1);
  if (!s.empty() && s.front() == '[') {
    if (s.back() != ']') throw ToolError(what + ": unbalanced '[' in '" + text + "'");
    s = s.substr(1, s.size() - 2);
  }
  std::vector<double> values;
  for (auto& f : SplitFields(s)) {
    double v;
    if (f.empty()) continue;
    if (!ParseDouble(f, &v)) throw ToolError(what + ": not a number: '" + f + "'");
    values.push_back(v);
  }
  return values;
}

// A leading '[' or any comma marks a literal list. Otherwise a single number is tried first and
// then a file, whose first column is returned even if it holds times. A blank-separated list
// therefore needs brackets.
std::vector<double> NumbersFromArgument(const std::string& argument, const std::string& what) {
  bool literal = !argument.empty() && (argument.front() == '[' || argument.find(',') != std::string::npos);
  if (!literal) {
    double v;
    if (ParseDouble(argument, &v)) return {v};
    std::ifstream probe(argument);
    if (!probe) throw ToolError(what + ": '" + argument + "' is neither a number list nor a readable file");
    DataTable t = ReadDataFile(argument);
    return t.columns[0];
  }
  return ParseList(argument, what);
}

// Writes audio or CSV depending on the extension. Names and columns must match in number, and the
// columns in length, because the first one written sets the row count.
void WriteColumns(const std::string& path, const std::vector<std::string>& names,
                  const std::vector<std::vector<double>>& columns, double fs) {
  if (IsAudioPath(path)) {
    std::vector<const std::vector<double>*> channels;
    for (size_t i = 0; i < columns.size(); ++i)
      if (!IsTimeName(names[i])) channels.push_back(&columns[i]);
    if (channels.empty()) throw ToolError("nothing to write to '" + path + "'");
    double rate = std::round(fs);
    // The negated test also catches NaN, and the upper bound keeps the conversion to int in range.
    // A rate of 44100.4 has already been rounded to 44100.
    if (!(rate >= 1) || rate > 1e7) throw ToolError("audio files need an integer sampling rate of at least 1 Hz");
    SF_INFO info{};
    info.samplerate = int(rate);
    info.channels = int(channels.size());
    info.format = SfFormatFor(Extension(path));
    if (info.format == 0 || !sf_format_check(&info))
      throw ToolError("cannot write audio format '." + Extension(path) + "'");
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw ToolError("cannot write '" + path + "': " + sf_strerror(nullptr));
    // Integer formats saturate instead of wrapping for samples beyond +-1.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    size_t n = channels[0]->size();
    std::vector<double> frames(n * channels.size());
    for (size_t i = 0; i < n; ++i)
      for (size_t c = 0; c < channels.size(); ++c) frames[i * channels.size() + c] = (*channels[c])[i];
    sf_count_t written = sf_writef_double(f, frames.data(), sf_count_t(n));
    sf_close(f);
    if (written != sf_count_t(n)) throw ToolError("short write to '" + path + "'");
    return;
  }
  std::ofstream out(path);
  if (!out) throw ToolError("cannot write '" + path + "': " + std::strerror(errno));
  for (size_t i = 0; i < names.size(); ++i) out << (i ? "," : "") << names[i];
  out << '\n';
  size_t n = columns.empty() ? 0 : columns[0].size();
  for (size_t r = 0; r < n; ++r) {
    // Seventeen significant digits are enough to recover a double exactly when the file is read
    // back.
    for (size_t c = 0; c < columns.size(); ++c) out << (c ? "," : "") << FormatNumber(columns[c][r], 17);
    out << '\n';
  }
  if (!out) throw ToolError("short write to '" + path + "'");
}

}  // namespace anakit::tool
