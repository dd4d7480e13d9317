// The anakit command-line tool, run as a user runs it: results against SciPy,
// NumPy and closed forms, exit codes and messages for bad input, and its plots
// rendered to PNG.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/reference_data.hpp"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Outcome {
  int exitCode;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Data(const std::string& name) { return std::string(ANAKIT_TEST_DATA_DIR) + "/" + name; }

class Tool : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/anakit_tool_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  Outcome Exec(const std::string& args) const {
    std::string cmd = std::string("cd '") + dir_.string() + "' && '" + ANAKIT_TOOL + "' " + args + " >stdout.txt 2>stderr.txt";
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir_ / "stdout.txt"), Slurp(dir_ / "stderr.txt")};
  }

  // Runs with --format json and parses the output; fails the test on a non-zero exit.
  json Json(const std::string& args) const {
    Outcome r = Exec("--format json " + args);
    EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.err;
    try {
      return json::parse(r.out);
    } catch (const json::exception& e) {
      ADD_FAILURE() << "not JSON: " << e.what() << "\n" << r.out.substr(0, 300);
      return json::object();
    }
  }

  static std::vector<double> Numbers(const json& column) {
    std::vector<double> v;
    for (auto& e : column) v.push_back(e.is_null() ? NAN : e.get<double>());
    return v;
  }

  fs::path dir_;
};

const anakit::test::ReferenceCase& Reference(const std::string& name) {
  static const auto cases = anakit::test::LoadReference("tool.txt");
  for (auto& c : cases)
    if (c.name == name) return c;
  throw std::runtime_error("no reference " + name);
}

// Largest |a - b| relative to the largest |b|.
double RelativeError(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0, scale = 0;
  for (double v : b) scale = std::max(scale, std::fabs(v));
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
  return worst / scale;
}

// ---- spectrum -----------------------------------------------------------------

TEST_F(Tool, SpectrumMatchesScipy) {
  struct Case {
    const char* args;
    const char* reference;
    const char* table;
    const char* column;
  };
  const Case cases[] = {
      {"-c x --window hann", "periodogram_hann", "spectrum", "power"},
      {"-c x --window hann --segment 128 --overlap 0.5 --density", "welch_hann_128_density", "spectrum", "psd"},
      {"-c x --cross y --window hann", "csd_hann", "cross_spectrum", "re"},
  };
  for (const auto& c : cases) {
    json j = Json("spectrum " + Data("tool_signal.csv") + " " + c.args);
    const auto& ref = Reference(c.reference);
    auto freq = Numbers(j["tables"][c.table]["frequency"]);
    auto value = Numbers(j["tables"][c.table][c.column]);
    ASSERT_EQ(freq.size(), ref.fields[0].size()) << c.args;
    EXPECT_LT(RelativeError(freq, ref.fields[0]), 1e-14) << c.args;
    double err = RelativeError(value, ref.fields[1]);
    std::printf("spectrum %-50s relative error %.2e (tolerance 1e-10)\n", c.args, err);
    EXPECT_LT(err, 1e-10) << c.args;
    if (ref.fields.size() > 2) {
      EXPECT_LT(RelativeError(Numbers(j["tables"][c.table]["im"]), ref.fields[2]), 1e-10) << c.args;
    }
  }
}

TEST_F(Tool, GeneratedTonesHaveTheirPowerAtTheirFrequencies) {
  // Tones at bin centres: A^2/2 in their bin of the one-sided spectrum.
  ASSERT_EQ(Exec("generate sine -n 1024 --fs 2048 --freq 250,500 --amplitude 1,0.5 -o tones.csv").exitCode, 0);
  json j = Json("spectrum tones.csv --window hann --db");
  EXPECT_DOUBLE_EQ(j["values"]["fs"].get<double>(), 2048.0);
  EXPECT_NEAR(j["values"]["peak_frequency"].get<double>(), 250.0, 1e-12);
  EXPECT_NEAR(j["values"]["peak_db"].get<double>(), 10 * std::log10(0.5), 1e-9);
  auto freq = Numbers(j["tables"]["spectrum"]["frequency"]);
  auto db = Numbers(j["tables"]["spectrum"]["power_db"]);
  ASSERT_EQ(freq.size(), 513u);
  EXPECT_DOUBLE_EQ(freq[250], 500.0);
  EXPECT_NEAR(db[250], 10 * std::log10(0.125), 1e-9);
  EXPECT_NEAR(j["values"]["mean_square"].get<double>(), 0.5 + 0.125, 1e-12);
}

// ---- filters --------------------------------------------------------------------

TEST_F(Tool, ButterworthResponseIsTheClosedForm) {
  // Bilinear Butterworth: |H|^2 = 1 / (1 + (tan(pi f/fs) / tan(pi fc/fs))^(2N)).
  json j = Json("filter design --family butterworth --order 6 --fs 1000 --cutoff 120 --points 101");
  auto f = Numbers(j["tables"]["response"]["frequency"]);
  auto db = Numbers(j["tables"]["response"]["magnitude_db"]);
  ASSERT_EQ(f.size(), 101u);
  double worst = 0;
  for (size_t i = 0; i + 1 < f.size(); ++i) {
    double r = std::tan(M_PI * f[i] / 1000) / std::tan(M_PI * 120 / 1000);
    worst = std::max(worst, std::fabs(db[i] - -10 * std::log10(1 + std::pow(r, 12))));
  }
  std::printf("butterworth response worst error %.2e dB (tolerance 1e-9)\n", worst);
  EXPECT_LT(worst, 1e-9);
  EXPECT_EQ(j["values"]["sections"].get<int>(), 3);
}

TEST_F(Tool, IirDesignsMatchScipy) {
  struct Case {
    const char* args;
    const char* reference;
  };
  const Case cases[] = {
      {"--family elliptic --order 5 --ripple 0.5 --attenuation 60 --cutoff 100", "ellip5_response_db"},
      {"--family chebyshev --type bandpass --order 4 --ripple 1 --cutoff 100,200", "cheby1_bandpass4_response_db"},
  };
  for (const auto& c : cases) {
    json j = Json(std::string("filter design --fs 1000 --points 1001 ") + c.args);
    auto f = Numbers(j["tables"]["response"]["frequency"]);
    auto db = Numbers(j["tables"]["response"]["magnitude_db"]);
    const auto& ref = Reference(c.reference);
    double worst = 0;
    for (size_t k = 0; k < ref.fields[0].size(); ++k) {
      size_t i = size_t(std::lround(ref.fields[0][k] / 0.5));  // 1001 points over 0..500
      ASSERT_DOUBLE_EQ(f[i], ref.fields[0][k]);
      worst = std::max(worst, std::fabs(db[i] - ref.fields[1][k]));
    }
    std::printf("%-40s worst error %.2e dB (tolerance 1e-6)\n", c.reference, worst);
    EXPECT_LT(worst, 1e-6) << c.args;
  }
}

TEST_F(Tool, RectangularWindowFirIsTheTruncatedSinc) {
  json j = Json("filter design --family fir-window --window rectangle --taps 31 --fs 1000 --cutoff 80");
  auto h = Numbers(j["tables"]["taps"]["h"]);
  double err = RelativeError(h, Reference("firwin31_boxcar_80").fields[0]);
  std::printf("fir taps relative error %.2e (tolerance 1e-13)\n", err);
  EXPECT_LT(err, 1e-13);
}

TEST_F(Tool, SavedDesignFiltersASineByItsGain) {
  // A 50 Hz sine through a 4th-order Butterworth lowpass at 100 Hz (fs 1000): in the
  // steady state its amplitude is |H(50)| from the closed form.
  ASSERT_EQ(Exec("filter design --family butterworth --order 4 --fs 1000 --cutoff 100 --save lp.json").exitCode, 0);
  ASSERT_EQ(Exec("generate sine -n 2000 --fs 1000 --freq 50 -o sine.csv").exitCode, 0);
  json j = Json("filter apply sine.csv --design lp.json");
  auto y = Numbers(j["tables"]["signal"]["output"]);
  ASSERT_EQ(y.size(), 2000u);
  double peak = 0;
  for (size_t i = 1000; i < y.size(); ++i) peak = std::max(peak, std::fabs(y[i]));
  double r = std::tan(M_PI * 0.05) / std::tan(M_PI * 0.1);
  // The sampled peak of a 20-sample period misses the true one by at most 1 - cos(pi/20).
  EXPECT_NEAR(peak, 1 / std::sqrt(1 + std::pow(r, 8)), 0.013);
  EXPECT_LE(peak, 1 / std::sqrt(1 + std::pow(r, 8)) + 1e-9);
}

TEST_F(Tool, ZeroPhaseFirKeepsTheSineInPlace) {
  ASSERT_EQ(Exec("generate sine -n 1000 --fs 1000 --freq 10 -o slow.csv").exitCode, 0);
  json j = Json("filter apply slow.csv --family fir-window --taps 61 --cutoff 100 --zero-phase");
  auto x = Numbers(j["tables"]["signal"]["input"]);
  auto y = Numbers(j["tables"]["signal"]["output"]);
  double worst = 0;
  for (size_t i = 100; i < 900; ++i) worst = std::max(worst, std::fabs(y[i] - x[i]));
  EXPECT_LT(worst, 2e-3);  // the passband gain of a Hamming design at f/fc = 0.1
}

// ---- resample, measure, stats -----------------------------------------------------

TEST_F(Tool, ResampledSineFollowsTheSine) {
  ASSERT_EQ(Exec("generate sine -n 1000 --fs 1000 --freq 20 -o s.csv").exitCode, 0);
  json j = Json("resample s.csv --rate 1500");
  auto t = Numbers(j["tables"]["signal"]["time"]);
  auto v = Numbers(j["tables"]["signal"]["value"]);
  ASSERT_EQ(v.size(), 1499u);
  double worst = 0;
  for (size_t k = 60; k + 60 < v.size(); ++k) worst = std::max(worst, std::fabs(v[k] - std::sin(2 * M_PI * 20 * t[k])));
  std::printf("resampled sine worst error %.2e (tolerance 1e-4)\n", worst);
  EXPECT_LT(worst, 1e-4);
}

TEST_F(Tool, TrapezoidPulseMeasurements) {
  // 0 to 2 V ramps of 10 samples (10-90 %: 8 samples), 50 samples wide at 50 %,
  // period 100 samples at 1 MHz.
  json j = Json("measure " + Data("tool_pulse.csv") +
                " --method extremes -m min,max,rise-time,fall-time,positive-width,period,frequency");
  auto names = j["tables"]["measurements"]["measurement"];
  auto values = Numbers(j["tables"]["measurements"]["value"]);
  const double expected[] = {0, 2, 8e-6, 8e-6, 50e-6, 100e-6, 1e4};
  ASSERT_EQ(values.size(), 7u);
  for (size_t i = 0; i < 7; ++i)
    EXPECT_NEAR(values[i], expected[i], 1e-9 * std::max(1.0, expected[i])) << names[i].get<std::string>();
}

TEST_F(Tool, StatisticsMatchNumpy) {
  json j = Json("stats " + Data("tool_signal.csv") + " -c x --bins 10");
  const auto& ref = Reference("stats_x");
  const char* names[] = {"mean", "median", "variance", "skewness", "excess_kurtosis"};
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(j["values"][names[i]].get<double>(), ref.fields[0][i], 1e-12 * std::max(1.0, std::fabs(ref.fields[0][i])))
        << names[i];
  EXPECT_EQ(Numbers(j["tables"]["histogram"]["count"]), ref.fields[1]);
}

TEST_F(Tool, DistributionsMatchScipy) {
  json t = Json("stats --dist t --df 5 --x 2 --p 0.975");
  EXPECT_NEAR(t["tables"]["cdf"]["cdf"][0].get<double>(), Reference("t_cdf_2_5").fields[0][0], 1e-12);
  EXPECT_NEAR(t["tables"]["quantile"]["x"][0].get<double>(), Reference("t_cdf_2_5").fields[1][0], 1e-10);
  json c = Json("stats --dist chi2 --df 4 --x 3 --p 0.5");
  EXPECT_NEAR(c["tables"]["cdf"]["cdf"][0].get<double>(), Reference("chi2_cdf_3_4").fields[0][0], 1e-12);
  EXPECT_NEAR(c["tables"]["quantile"]["x"][0].get<double>(), Reference("chi2_cdf_3_4").fields[1][0], 1e-10);
}

// ---- fit, roots, linalg, window, generate ---------------------------------------------

TEST_F(Tool, FitsRecoverExactCurves) {
  {
    std::ofstream f(Path("curve.csv"));
    f.precision(17);
    f << "x,y,g\n";
    for (int i = 0; i < 41; ++i) {
      double x = -2 + 0.1 * i;
      f << x << "," << 2 + 3 * x + 0.5 * x * x << "," << 1.5 * std::exp(-(x - 0.3) * (x - 0.3) / (2 * 0.49)) << "\n";
    }
  }
  json p = Json("fit curve.csv --model poly --order 2");
  auto c = Numbers(p["tables"]["coefficients"]["value"]);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_NEAR(c[0], 2, 1e-12);
  EXPECT_NEAR(c[1], 3, 1e-12);
  EXPECT_NEAR(c[2], 0.5, 1e-12);
  json g = Json("fit curve.csv -c g --model gaussian");
  auto a = Numbers(g["tables"]["coefficients"]["value"]);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_NEAR(a[0], 1.5, 1e-9);
  EXPECT_NEAR(a[1], 0.3, 1e-9);
  EXPECT_NEAR(a[2], 0.7, 1e-9);
}

TEST_F(Tool, RootsWithMultiplicities) {
  // (x - 1)^2 (x - 2) = -2 + 5x - 4x^2 + x^3.
  for (const char* args : {"roots -2,5,-4,1", "roots [1,-4,5,-2] --highest-first"}) {
    json j = Json(args);
    auto re = Numbers(j["tables"]["roots"]["re"]);
    auto im = Numbers(j["tables"]["roots"]["im"]);
    auto m = Numbers(j["tables"]["roots"]["multiplicity"]);
    ASSERT_EQ(re.size(), 2u) << args;
    EXPECT_NEAR(re[0], 2, 1e-12);
    EXPECT_NEAR(re[1], 1, 1e-12);
    EXPECT_NEAR(std::fabs(im[0]) + std::fabs(im[1]), 0, 1e-12);
    EXPECT_EQ(m, (std::vector<double>{1, 2})) << args;
  }
}

TEST_F(Tool, LinearAlgebraMatchesNumpy) {
  std::string a = Data("tool_matrix_a.txt"), b = Data("tool_matrix_b.txt");
  json s = Json("linalg solve " + a + " " + b);
  std::vector<double> x;
  for (size_t i = 0; i < 3; ++i)
    for (const char* c : {"c1", "c2"}) x.push_back(s["tables"]["x"][c][i].get<double>());
  EXPECT_LT(RelativeError(x, Reference("solve").fields[0]), 1e-14);
  json e = Json("linalg eig --symmetric " + a);
  EXPECT_LT(RelativeError(Numbers(e["tables"]["eigenvalues"]["value"]), Reference("eigvalsh").fields[0]), 1e-14);
  json d = Json("linalg det " + a);
  EXPECT_NEAR(d["values"]["determinant"].get<double>(), Reference("det").fields[0][0], 1e-13);
  // The first two columns: a 3 x 2 matrix.
  {
    std::ofstream f(Path("tall.txt"));
    f << "4 1\n1 3\n0.5 -0.25\n";
  }
  json v = Json("linalg svd tall.txt");
  EXPECT_LT(RelativeError(Numbers(v["tables"]["singular_values"]["value"]), Reference("svd").fields[0]), 1e-14);
}

TEST_F(Tool, HannWindowClosedForm) {
  json j = Json("window hann -n 32");
  auto w = Numbers(j["tables"]["window"]["w"]);
  ASSERT_EQ(w.size(), 32u);
  for (int k = 0; k < 32; ++k) EXPECT_NEAR(w[k], 0.5 - 0.5 * std::cos(2 * M_PI * k / 32), 1e-15) << k;
  EXPECT_NEAR(j["values"]["coherent_gain"].get<double>(), 0.5, 1e-15);
  EXPECT_NEAR(j["values"]["noise_bandwidth_bins"].get<double>(), 1.5, 1e-14);
  // The Hann window's highest side lobe: -31.47 dB.
  EXPECT_NEAR(j["values"]["highest_sidelobe_db"].get<double>(), -31.47, 0.05);
}

TEST_F(Tool, AudioFilesRoundTrip) {
  // Float WAV keeps single precision; 24-bit FLAC keeps 2^-23 steps.
  struct Case {
    const char* file;
    double tolerance;
  };
  for (const auto& c : {Case{"tone.wav", 1e-7}, Case{"tone.flac", 1.2e-7}}) {
    ASSERT_EQ(Exec(std::string("generate sine -n 800 --fs 8000 --freq 500 --amplitude 0.8 --phase 90 -o ") + c.file)
                  .exitCode,
              0);
    json j = Json(std::string("stats ") + c.file);
    EXPECT_EQ(j["values"]["count"].get<int>(), 800);
    EXPECT_NEAR(j["values"]["max"].get<double>(), 0.8, c.tolerance) << c.file;
    json s = Json(std::string("spectrum ") + c.file + " --window hann");
    EXPECT_DOUBLE_EQ(s["values"]["fs"].get<double>(), 8000.0) << c.file;
    EXPECT_NEAR(s["values"]["peak_frequency"].get<double>(), 500.0, 1e-9) << c.file;
  }
}

TEST_F(Tool, TextAndCsvOutputs) {
  Outcome csv = Exec("--format csv window hann -n 8");
  ASSERT_EQ(csv.exitCode, 0);
  std::istringstream lines(csv.out);
  std::string line;
  int rows = 0;
  bool header = false;
  while (std::getline(lines, line)) {
    if (line.rfind("#", 0) == 0) continue;
    if (!header) {
      EXPECT_EQ(line, "index,w");
      header = true;
    } else {
      ++rows;
    }
  }
  EXPECT_EQ(rows, 8);
  Outcome text = Exec("roots 1,0,-1");
  ASSERT_EQ(text.exitCode, 0);
  EXPECT_NE(text.out.find("multiplicity"), std::string::npos);
}

TEST_F(Tool, CallRunsCatalogueEntries) {
  Outcome list = Exec("--format json call --list");
  ASSERT_EQ(list.exitCode, 0) << list.err;
  if (json::parse(list.out)["values"].empty()) GTEST_SKIP() << "built without the entry catalogue";
  json c = Json("call ConvolveH x=[1,2,3] y=[1,-1,2] method=1");
  EXPECT_EQ(c["values"]["code_name"], "NoError");
  auto out = Numbers(c["tables"]["out"]["out"]);
  std::vector<double> expected{1, 1, 3, 1, 6};  // (1 + 2z + 3z^2)(1 - z + 2z^2)
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-13) << i;
  json s = Json("call LinearSolveH 'a=[4,1;1,3]' b=[1,2]");
  auto x = Numbers(s["tables"]["x"]["x"]);
  ASSERT_EQ(x.size(), 2u);
  EXPECT_NEAR(x[0], 1.0 / 11, 1e-15);
  EXPECT_NEAR(x[1], 7.0 / 11, 1e-15);
  json j = Json("call BesselJH v=0 x=2");
  EXPECT_NEAR(j["values"]["result"].get<double>(), 0.22389077914123566805, 1e-15);
  Outcome bad = Exec("call ConvolveH x=[] y=[1] method=1");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("ErrCountNotPositive"), std::string::npos) << bad.err;
  EXPECT_NE(bad.out.find("ErrCountNotPositive"), std::string::npos) << bad.out;
}

// ---- bad input ---------------------------------------------------------------------

TEST_F(Tool, BadInputFailsWithTheErrorName) {
  {
    std::ofstream(Path("bad.csv")) << "x\n1\n2\nabc\n";
    std::ofstream(Path("flat.csv")) << "1\n1\n1\n1\n";
    std::ofstream(Path("singular.txt")) << "1 2\n2 4\n";
    std::ofstream(Path("rhs.txt")) << "1\n2\n";
  }
  struct Case {
    const char* args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"spectrum missing.csv", 1, "cannot open"},
      {"stats bad.csv", 1, "not a number: 'abc'"},
      {"filter design --fs 1000 --cutoff 600", 1, "ErrCutoffAboveNyquist"},
      {"filter design --fs 1000 --cutoff 100 --order 0", 1, "ErrOrderNotPositive"},
      {"linalg solve singular.txt rhs.txt", 1, "ErrMatrixSingular"},
      {"measure flat.csv -m rise-time", 1, "ErrFlatWaveform"},
      {"window nosuch", 1, "unknown window"},
      {"spectrum", 2, "file is required"},
      {"frobnicate", 2, ""},
      {"call NoSuchEntryH", 1, "no entry 'NoSuchEntryH'"},
      {"call ConvolveH x=[1] y=[1]", 1, "needs method="},
  };
  for (const auto& c : cases) {
    Outcome r = Exec(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
}

// ---- plots ---------------------------------------------------------------------------

// Every tag closed in order, attribute values quoted: enough to catch a writer bug.
bool WellFormedXml(const std::string& s, std::string* why) {
  std::vector<std::string> open;
  size_t i = s.find('<');
  while (i != std::string::npos) {
    size_t end = s.find('>', i);
    if (end == std::string::npos) return *why = "unterminated tag", false;
    std::string tag = s.substr(i + 1, end - i - 1);
    if (tag.empty()) return *why = "empty tag", false;
    if (tag[0] == '?' || tag[0] == '!') {
    } else if (tag[0] == '/') {
      if (open.empty() || open.back() != tag.substr(1)) return *why = "mismatched </" + tag.substr(1) + ">", false;
      open.pop_back();
    } else {
      size_t quotes = std::count(tag.begin(), tag.end(), '"');
      if (quotes % 2) return *why = "unbalanced quotes in <" + tag + ">", false;
      if (tag.back() != '/') open.push_back(tag.substr(0, tag.find_first_of(" \n")));
    }
    i = s.find('<', end);
  }
  if (!open.empty()) return *why = "unclosed <" + open.back() + ">", false;
  return true;
}

// Decodes an 8-bit RGB or RGBA PNG (what rsvg-convert writes) and counts the pixels
// that are neither white nor transparent; -1 when the file is not such a PNG.
int64_t InkPixels(const std::string& png) {
  if (png.size() < 8 || png.compare(1, 3, "PNG") != 0) return -1;
  auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 | uint32_t(uint8_t(png[at + 2])) << 8 |
           uint32_t(uint8_t(png[at + 3]));
  };
  uint32_t width = 0, height = 0;
  int channels = 0;
  std::string idat;
  for (size_t at = 8; at + 8 <= png.size();) {
    uint32_t len = be32(at);
    std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      width = be32(at + 8), height = be32(at + 12);
      int depth = uint8_t(png[at + 16]), colour = uint8_t(png[at + 17]);
      if (depth != 8 || (colour != 2 && colour != 6)) return -1;
      channels = colour == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      idat += png.substr(at + 8, len);
    }
    at += 12 + len;
  }
  if (!width || !height) return -1;
  size_t stride = size_t(width) * channels;
  std::vector<uint8_t> raw((stride + 1) * height);
  uLongf rawLen = raw.size();
  if (uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK) return -1;
  std::vector<uint8_t> prev(stride, 0), cur(stride);
  int64_t ink = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* line = &raw[y * (stride + 1)];
    uint8_t filter = line[0];
    for (size_t x = 0; x < stride; ++x) {
      int a = x >= size_t(channels) ? cur[x - channels] : 0, b = prev[x], c = x >= size_t(channels) ? prev[x - channels] : 0;
      int pred = 0;
      switch (filter) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
          int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
      }
      cur[x] = uint8_t(line[1 + x] + pred);
    }
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* px = &cur[size_t(x) * channels];
      bool opaque = channels == 3 || px[3] > 0;
      if (opaque && (px[0] < 200 || px[1] < 200 || px[2] < 200)) ++ink;
    }
    prev.swap(cur);
  }
  return ink;
}

TEST_F(Tool, PlotsRenderAsReadableImages) {
  std::string rsvg = ANAKIT_RSVG_CONVERT;
  if (rsvg.empty()) GTEST_SKIP() << "rsvg-convert is not installed";
  ASSERT_EQ(Exec("generate pulse-train -n 3000 --fs 1e6 --freq 10000 --duty 40 --rise 3e-6 --noise 0.02 -o p.csv")
                .exitCode,
            0);
  const char* commands[] = {
      "spectrum " ANAKIT_TEST_DATA_DIR "/tool_signal.csv -c x --db --plot plot.svg",
      "filter design --family elliptic --order 5 --fs 1000 --cutoff 100 --plot plot.svg",
      "measure p.csv --plot plot.svg",
      "stats " ANAKIT_TEST_DATA_DIR "/tool_signal.csv -c x --bins 25 --plot plot.svg",
      "window kaiser -n 64 --plot plot.svg",
  };
  for (const char* c : commands) {
    Outcome r = Exec(c);
    ASSERT_EQ(r.exitCode, 0) << c << "\n" << r.err;
    std::string svg = Slurp(dir_ / "plot.svg");
    std::string why;
    EXPECT_TRUE(WellFormedXml(svg, &why)) << c << ": " << why;
    std::string cmd = "'" + rsvg + "' -o '" + Path("plot.png") + "' '" + Path("plot.svg") + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << c;
    int64_t ink = InkPixels(Slurp(dir_ / "plot.png"));
    EXPECT_GT(ink, 5000) << c;  // axes, labels and curves, not a blank page
    fs::remove(dir_ / "plot.svg");
  }
}

}  // namespace
