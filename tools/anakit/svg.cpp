// SVG rendering of the tool's figures.
#include "svg.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "tool.hpp"

namespace anakit::tool {

namespace {

// Distinguishable for colour-blind readers and in greyscale print.
constexpr const char* kPalette[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                    "#9467bd", "#8c564b", "#e377c2", "#7f7f7f"};
// Must equal the number of entries in kPalette: colour indices are reduced modulo this value
// before they index the array.
constexpr int kPaletteSize = 8;

// Pixels between the panel edge and the frame. The left margin holds the rotated axis label at x =
// 18 and the tick labels, which end 8 px short of the frame.
constexpr int kMarginLeft = 84;
constexpr int kMarginRight = 24;
constexpr int kMarginTop = 34;
// Holds two rows of text under the frame: tick labels with their baseline 19 px below it and the
// axis label 40 px below it.
constexpr int kMarginBottom = 52;
constexpr int kFigureTitleHeight = 36;

// Makes text fit for SVG element content. Each input character is looked at once, so the
// ampersands it adds are not escaped again. Other bytes, including those of multi-byte UTF-8
// characters, pass through unchanged.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Pixel coordinates and sizes, to a hundredth of a pixel, which keeps the file small.
std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

std::string TickLabel(double v, double step) {
  char b[32];
  // Rounding can leave a tick near zero at something like -1e-17, which would print with a minus
  // sign.
  if (std::fabs(v) < 1e-9 * step) v = 0;
  // Just enough decimals to tell neighbouring ticks apart: step 0.2 gives ceil(0.699) = 1 and step
  // 0.05 gives ceil(1.301) = 2. The 1e-9 keeps an exact power of ten such as 0.001 from gaining a
  // digit when its logarithm comes out slightly above 3.
  int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// Axes whose ticks would need long labels show values in units of 10^(3k), named
// in the axis label.
int AxisExponent(const std::vector<double>& ticks) {
  double mag = 0;
  for (double t : ticks) mag = std::max(mag, std::fabs(t));
  double step = ticks.size() > 1 ? ticks[1] - ticks[0] : mag;
  // No ticks, or only a tick at zero, leave mag at 0; returning here keeps log10 away from it.
  if (!(mag > 0) || (mag < 1e5 && step >= 1e-3)) return 0;
  // Rounds down to a multiple of three. A largest tick of 150000 gives floor(5.18 / 3) * 3 = 3, so
  // it is labelled 150; a largest tick of 0.002 with step 0.0005 gives -3, so it is labelled 2.0.
  return int(std::floor(std::log10(mag) / 3)) * 3;
}

std::string AxisLabel(const std::string& label, int exponent) {
  if (exponent == 0) return label;
  char b[32];
  std::snprintf(b, sizeof b, " (x 1e%d)", exponent);
  return label + b;
}

// Running minimum and maximum of the values on one axis. It starts inverted, with lo above hi, so
// the first finite value sets both ends and valid() stays false until then.
struct Range {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void Take(double v) {
    // Gaps in the data are NaN or infinite and must not stretch the axis.
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool valid() const { return lo <= hi; }
  // An empty or zero-width range widened so that it can be drawn.
  void Settle(double pad) {
    if (!valid()) lo = 0, hi = 1;
    // A single value has no width, and the pixel mapping divides by the width. Thus 5 becomes 4.5
    // to 5.5 and 0 becomes -1 to 1; pad plays no part here.
    if (hi == lo) {
      double d = lo == 0 ? 1 : std::fabs(lo) * 0.1;
      lo -= d, hi += d;
    } else {
      double d = (hi - lo) * pad;
      lo -= d, hi += d;
    }
  }
};

// Keeps the first, minimum, maximum and last point of every pixel-wide bucket, so a
// long signal draws as the same envelope in far fewer points.
void Decimate(const Series& s, double x0, double x1, int pixels, std::vector<double>& xs, std::vector<double>& ys) {
  // Series whose x and y differ in length are drawn up to the shorter one.
  size_t n = std::min(s.x.size(), s.y.size());
  // A bucket yields at most four points, so thinning gains nothing below this size. An empty axis
  // range is also copied unthinned, as the bucket formula divides by x1 - x0.
  if (n <= size_t(4 * pixels) || !(x1 > x0)) {
    xs.assign(s.x.begin(), s.x.begin() + n);
    ys.assign(s.y.begin(), s.y.begin() + n);
    return;
  }
  size_t i = 0;
  while (i < n) {
    int bucket = int((s.x[i] - x0) / (x1 - x0) * pixels);
    // A bucket is a run of consecutive samples that fall on the same pixel column, so the method
    // relies on x being in order to thin well.
    size_t j = i, lo = i, hi = i;
    while (j < n && int((s.x[j] - x0) / (x1 - x0) * pixels) == bucket) {
      if (s.y[j] < s.y[lo]) lo = j;
      if (s.y[j] > s.y[hi]) hi = j;
      ++j;
    }
    // Indices in ascending order, so the line keeps running forward in time. For samples 10 to 19
    // with the maximum at 12 and the minimum at 15, the picks are 10, 12, 15, 19.
    size_t picks[4] = {i, std::min(lo, hi), std::max(lo, hi), j - 1};
    for (int k = 0; k < 4; ++k) {
      // Because the picks are sorted, equal ones are neighbours. A flat bucket has its minimum and
      // maximum at its first sample and so gives two points, not four.
      if (k > 0 && picks[k] == picks[k - 1]) continue;
      xs.push_back(s.x[picks[k]]);
      ys.push_back(s.y[picks[k]]);
    }
    i = j;
  }
}

// Draws one panel whose upper edge is at pixel row top. The axis ranges are settled first, since X
// and Y, the ticks and the bar widths all depend on them. Later elements cover earlier ones: grid,
// frame, series, guides, intervals, markers, then the legend.
void RenderPanel(std::ostringstream& o, const Panel& p, int index, int top, int width, int height) {
  const double left = kMarginLeft, right = width - kMarginRight;
  const double ptop = top + kMarginTop, pbottom = top + height - kMarginBottom;
  Range xr, yr;
  for (auto& s : p.series) {
    for (double v : s.x) xr.Take(v);
    for (double v : s.y) yr.Take(v);
    // Bars grow from zero, so zero belongs in the automatic range even when all values are far
    // from it.
    if (s.style == SeriesStyle::Bars) yr.Take(0);
  }
  // Guides, markers and intervals widen the automatic range too, so that they do not fall outside
  // the frame.
  for (auto& g : p.guides) (g.vertical ? xr : yr).Take(g.at);
  for (auto& m : p.markers) xr.Take(m.x), yr.Take(m.y);
  for (auto& iv : p.intervals) xr.Take(iv.x0), xr.Take(iv.x1), yr.Take(iv.y);
  // Bars need half a bar of room at both ends.
  double barWidth = 0;
  for (auto& s : p.series) {
    if (s.style != SeriesStyle::Bars || s.x.size() < 2) continue;
    double d = std::numeric_limits<double>::infinity();
    for (size_t i = 1; i < s.x.size(); ++i)
      if (s.x[i] != s.x[i - 1]) d = std::min(d, std::fabs(s.x[i] - s.x[i - 1]));
    // The smallest spacing within a series keeps its own bars from overlapping; the largest of
    // these over the series becomes the one width they all share. It stays 0 when no bar series
    // has two distinct neighbouring x values.
    if (std::isfinite(d)) barWidth = std::max(barWidth, d);
  }
  // Bars at 0, 1, ..., 9 have spacing 1, which gives an axis from -0.5 to 9.5.
  if (barWidth > 0 && xr.valid()) xr.lo -= barWidth / 2, xr.hi += barWidth / 2;
  // Points and markers at the ends of the range stay inside the frame.
  bool points = !p.markers.empty();
  for (auto& s : p.series) points |= s.style == SeriesStyle::Points;
  xr.Settle(points ? 0.04 : 0);
  // A fixed range replaces the one from the data, including its bar room and padding, so it must
  // come after them.
  if (p.xMin < p.xMax) xr.lo = p.xMin, xr.hi = p.xMax;
  if (p.yMin < p.yMax) {
    yr.lo = p.yMin, yr.hi = p.yMax;
  } else {
    yr.Settle(0.06);
  }
  // Data to pixels. Both divide by the width of the range, which is why Settle or a fixed range
  // with min < max has to come first.
  auto X = [&](double x) { return left + (x - xr.lo) / (xr.hi - xr.lo) * (right - left); };
  // SVG rows count downwards, so larger values are subtracted from the bottom edge.
  auto Y = [&](double y) { return pbottom - (y - yr.lo) / (yr.hi - yr.lo) * (pbottom - ptop); };

  // Ids are shared by the whole SVG document, so each panel needs its own, or its series would be
  // clipped to another panel's frame.
  std::string clip = "clip" + std::to_string(index);
  o << "<clipPath id=\"" << clip << "\"><rect x=\"" << Num(left) << "\" y=\"" << Num(ptop) << "\" width=\""
    << Num(right - left) << "\" height=\"" << Num(pbottom - ptop) << "\"/></clipPath>\n";
  o << "<rect x=\"" << Num(left) << "\" y=\"" << Num(ptop) << "\" width=\"" << Num(right - left) << "\" height=\""
    << Num(pbottom - ptop) << "\" fill=\"#ffffff\" stroke=\"#333333\" stroke-width=\"1\"/>\n";

  // Grid and ticks.
  auto xt = NiceTicks(xr.lo, xr.hi, std::max(3, int((right - left) / 90)));
  // Asks for about one tick per 50 px, but at least 3. A panel 360 px high has a plot area of 360
  // - 34 - 52 = 274 px and so a target of 5.
  auto yt = NiceTicks(yr.lo, yr.hi, std::max(3, int((pbottom - ptop) / 50)));
  int xe = AxisExponent(xt), ye = AxisExponent(yt);
  double xunit = std::pow(10.0, xe), yunit = std::pow(10.0, ye);
  // The step is scaled like the tick values because TickLabel picks its decimals from it: a step
  // of 500000 in units of 1e6 is 0.5 and needs one decimal.
  double xstep = (xt.size() > 1 ? xt[1] - xt[0] : 1) / xunit, ystep = (yt.size() > 1 ? yt[1] - yt[0] : 1) / yunit;
  o << "<g font-size=\"12\" fill=\"#333333\">\n";
  for (double t : xt) {
    double px = X(t);
    o << "<line x1=\"" << Num(px) << "\" y1=\"" << Num(ptop) << "\" x2=\"" << Num(px) << "\" y2=\"" << Num(pbottom)
      << "\" stroke=\"#e4e4e4\"/>";
    o << "<line x1=\"" << Num(px) << "\" y1=\"" << Num(pbottom) << "\" x2=\"" << Num(px) << "\" y2=\""
      << Num(pbottom + 5) << "\" stroke=\"#333333\"/>";
    o << "<text x=\"" << Num(px) << "\" y=\"" << Num(pbottom + 19) << "\" text-anchor=\"middle\">"
      << Escape(TickLabel(t / xunit, xstep)) << "</text>\n";
  }
  for (double t : yt) {
    double py = Y(t);
    o << "<line x1=\"" << Num(left) << "\" y1=\"" << Num(py) << "\" x2=\"" << Num(right) << "\" y2=\"" << Num(py)
      << "\" stroke=\"#e4e4e4\"/>";
    o << "<line x1=\"" << Num(left - 5) << "\" y1=\"" << Num(py) << "\" x2=\"" << Num(left) << "\" y2=\"" << Num(py)
      << "\" stroke=\"#333333\"/>";
    o << "<text x=\"" << Num(left - 8) << "\" y=\"" << Num(py + 4) << "\" text-anchor=\"end\">"
      << Escape(TickLabel(t / yunit, ystep)) << "</text>\n";
  }
  o << "</g>\n";
  // Redraw the frame over the grid.
  o << "<rect x=\"" << Num(left) << "\" y=\"" << Num(ptop) << "\" width=\"" << Num(right - left) << "\" height=\""
    << Num(pbottom - ptop) << "\" fill=\"none\" stroke=\"#333333\" stroke-width=\"1\"/>\n";

  // Labels.
  o << "<text x=\"" << Num((left + right) / 2) << "\" y=\"" << Num(top + 22)
    << "\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\" fill=\"#222222\">" << Escape(p.title)
    << "</text>\n";
  o << "<text x=\"" << Num((left + right) / 2) << "\" y=\"" << Num(pbottom + 40)
    << "\" text-anchor=\"middle\" font-size=\"13\" fill=\"#222222\">" << Escape(AxisLabel(p.xLabel, xe)) << "</text>\n";
  double ymid = (ptop + pbottom) / 2;
  // Turned about its own anchor point, so the text reads upwards and stays centred on the frame's
  // height.
  o << "<text x=\"" << Num(18) << "\" y=\"" << Num(ymid) << "\" text-anchor=\"middle\" font-size=\"13\" "
    << "fill=\"#222222\" transform=\"rotate(-90 18 " << Num(ymid) << ")\">" << Escape(AxisLabel(p.yLabel, ye)) << "</text>\n";

  // Series.
  o << "<g clip-path=\"url(#" << clip << ")\">\n";
  int nextColor = 0;
  std::vector<int> colors;
  for (auto& s : p.series) {
    // Only series without a colour of their own advance nextColor. The result is kept in colors,
    // one entry per series, so that the legend can show the same colour.
    int c = s.color >= 0 ? s.color % kPaletteSize : nextColor++ % kPaletteSize;
    colors.push_back(c);
    const char* col = kPalette[c];
    if (s.style == SeriesStyle::Bars) {
      // Spacing in pixels less 12 % for a gap, and at least 1 px so that dense bars stay visible.
      // With spacing 1 on an axis 10 wide and 792 px long, a bar is 69.7 px. With no spacing
      // known, a bar spans one x unit before the reduction.
      double w = std::max(1.0, (barWidth > 0 ? barWidth : 1) / (xr.hi - xr.lo) * (right - left) * 0.88);
      // When a fixed y range leaves out zero, bars start at the frame edge nearest to it.
      double base = Y(std::clamp(0.0, yr.lo, yr.hi));
      for (size_t i = 0; i < std::min(s.x.size(), s.y.size()); ++i) {
        if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
        double py = Y(s.y[i]);
        // A rect needs its upper edge and a height that is not negative, so bars below the
        // baseline start at base and hang down.
        o << "<rect x=\"" << Num(X(s.x[i]) - w / 2) << "\" y=\"" << Num(std::min(py, base)) << "\" width=\"" << Num(w)
          << "\" height=\"" << Num(std::fabs(base - py)) << "\" fill=\"" << col << "\" fill-opacity=\"0.75\"/>\n";
      }
    } else if (s.style == SeriesStyle::Points) {
      for (size_t i = 0; i < std::min(s.x.size(), s.y.size()); ++i) {
        if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
        o << "<circle cx=\"" << Num(X(s.x[i])) << "\" cy=\"" << Num(Y(s.y[i])) << "\" r=\"2.5\" fill=\"" << col
          << "\"/>\n";
      }
    } else {
      std::vector<double> xs, ys;
      Decimate(s, xr.lo, xr.hi, int(right - left), xs, ys);
      // A gap (non-finite value) starts a new sub-path.
      std::string d;
      bool pen = false;
      for (size_t i = 0; i < xs.size(); ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
          // Lifts the pen: the next finite point is written as a move (M), not a line (L), which
          // leaves the gap open.
          pen = false;
          continue;
        }
        // Keeps far outliers from producing huge coordinates. The limit lies 1000 px outside the
        // frame, where the clip path hides the line anyway.
        double py = std::clamp(Y(ys[i]), ptop - 1000.0, pbottom + 1000.0);
        d += (pen ? " L" : " M") + Num(X(xs[i])) + " " + Num(py);
        pen = true;
      }
      // Every command was added with a leading space, which substr(1) drops from the first one. A
      // series without a finite point writes no path.
      if (!d.empty())
        o << "<path d=\"" << d.substr(1) << "\" fill=\"none\" stroke=\"" << col << "\" stroke-width=\"1.6\""
          << (s.dashed ? " stroke-dasharray=\"6 4\"" : "") << " stroke-linejoin=\"round\"/>\n";
    }
  }
  for (auto& g : p.guides) {
    const char* col = kPalette[g.color % kPaletteSize];
    if (g.vertical) {
      double px = X(g.at);
      o << "<line x1=\"" << Num(px) << "\" y1=\"" << Num(ptop) << "\" x2=\"" << Num(px) << "\" y2=\"" << Num(pbottom)
        << "\" stroke=\"" << col << "\" stroke-width=\"1\" stroke-dasharray=\"4 3\"/>\n";
      if (!g.label.empty())
        o << "<text x=\"" << Num(px + 4) << "\" y=\"" << Num(ptop + 14) << "\" font-size=\"11\" fill=\"" << col << "\">"
          << Escape(g.label) << "</text>\n";
    } else {
      double py = Y(g.at);
      o << "<line x1=\"" << Num(left) << "\" y1=\"" << Num(py) << "\" x2=\"" << Num(right) << "\" y2=\"" << Num(py)
        << "\" stroke=\"" << col << "\" stroke-width=\"1\" stroke-dasharray=\"4 3\"/>\n";
      if (!g.label.empty())
        o << "<text x=\"" << Num(left + 6) << "\" y=\"" << Num(py - 4) << "\" font-size=\"11\" fill=\"" << col << "\">"
          << Escape(g.label) << "</text>\n";
    }
  }
  for (auto& iv : p.intervals) {
    if (!std::isfinite(iv.x0) || !std::isfinite(iv.x1) || !std::isfinite(iv.y)) continue;
    const char* col = kPalette[iv.color % kPaletteSize];
    double a = X(iv.x0), b = X(iv.x1), py = Y(iv.y);
    // Three strokes in one path: the left end tick, the bar itself and the right end tick, the
    // ticks reaching 5 px above and below.
    o << "<path d=\"M" << Num(a) << " " << Num(py - 5) << " L" << Num(a) << " " << Num(py + 5) << " M" << Num(a) << " "
      << Num(py) << " L" << Num(b) << " " << Num(py) << " M" << Num(b) << " " << Num(py - 5) << " L" << Num(b) << " "
      << Num(py + 5) << "\" fill=\"none\" stroke=\"" << col << "\" stroke-width=\"1.8\"/>\n";
    if (!iv.label.empty())
      o << "<text x=\"" << Num((a + b) / 2) << "\" y=\"" << Num(py - 5) << "\" text-anchor=\"middle\" font-size=\"11\" "
        << "fill=\"" << col << "\">" << Escape(iv.label) << "</text>\n";
  }
  for (auto& m : p.markers) {
    if (!std::isfinite(m.x) || !std::isfinite(m.y)) continue;
    const char* col = kPalette[m.color % kPaletteSize];
    double px = X(m.x), py = Y(m.y);
    o << "<circle cx=\"" << Num(px) << "\" cy=\"" << Num(py) << "\" r=\"4\" fill=\"none\" stroke=\"" << col
      << "\" stroke-width=\"1.8\"/>\n";
    if (!m.label.empty())
      o << "<text x=\"" << Num(px + 6) << "\" y=\"" << Num(py - 6) << "\" font-size=\"11\" fill=\"" << col << "\">"
        << Escape(m.label) << "</text>\n";
  }
  // Ends the clipped group; the legend that follows is not clipped.
  o << "</g>\n";

  // Legend, top right inside the frame.
  std::vector<size_t> labelled;
  // Indices and not copies, as they also look up the colour chosen for each series. Series without
  // a label get no entry.
  for (size_t i = 0; i < p.series.size(); ++i)
    if (!p.series[i].label.empty()) labelled.push_back(i);
  if (!labelled.empty()) {
    size_t longest = 0;
    for (size_t i : labelled) longest = std::max(longest, p.series[i].label.size());
    // The text width is estimated at 7 px per byte, since nothing here measures fonts. Two entries
    // with a longest label of 10 bytes give a box of 110 by 44 px.
    double w = 40 + 7.0 * double(longest), h = 8 + 18.0 * double(labelled.size());
    double lx = right - w - 8, ly = ptop + 8;
    o << "<rect x=\"" << Num(lx) << "\" y=\"" << Num(ly) << "\" width=\"" << Num(w) << "\" height=\"" << Num(h)
      << "\" fill=\"#ffffff\" fill-opacity=\"0.85\" stroke=\"#bbbbbb\"/>\n";
    for (size_t k = 0; k < labelled.size(); ++k) {
      const Series& s = p.series[labelled[k]];
      const char* col = kPalette[colors[labelled[k]]];
      // Baseline of the entry's text; the symbols sit about 4 px higher to line up with the middle
      // of the letters.
      double yy = ly + 16 + 18.0 * double(k);
      if (s.style == SeriesStyle::Line)
        o << "<line x1=\"" << Num(lx + 8) << "\" y1=\"" << Num(yy - 4) << "\" x2=\"" << Num(lx + 30) << "\" y2=\""
          << Num(yy - 4) << "\" stroke=\"" << col << "\" stroke-width=\"2\""
          << (s.dashed ? " stroke-dasharray=\"6 4\"" : "") << "/>";
      else if (s.style == SeriesStyle::Points)
        o << "<circle cx=\"" << Num(lx + 19) << "\" cy=\"" << Num(yy - 4) << "\" r=\"3.5\" fill=\"" << col << "\"/>";
      else
        o << "<rect x=\"" << Num(lx + 12) << "\" y=\"" << Num(yy - 10) << "\" width=\"12\" height=\"12\" fill=\"" << col
          << "\"/>";
      o << "<text x=\"" << Num(lx + 36) << "\" y=\"" << Num(yy) << "\" font-size=\"12\" fill=\"#222222\">"
        << Escape(s.label) << "</text>\n";
    }
  }
}

}  // namespace

// Takes the smallest step of 1, 2 or 5 times a power of ten that is not below the range divided by
// target. For -0.06 to 1.06 with target 5, raw is 0.224 and mag 0.1; 0.1 and 0.2 are too small, so
// the step is 0.5 and the ticks are 0, 0.5 and 1. An empty or non-finite range gives no ticks.
std::vector<double> NiceTicks(double lo, double hi, int target) {
  std::vector<double> ticks;
  if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || target < 1) return ticks;
  double raw = (hi - lo) / target;
  double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = mag;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * mag;
    if (step >= raw) break;
  }
  // First multiple of the step inside the range. The small slack keeps a tick that lies on lo when
  // the division rounds slightly upwards.
  double first = std::ceil(lo / step - 1e-9) * step;
  // Each tick is computed from first, so rounding errors do not add up. The cap ends the loop even
  // when step is too small to change t.
  for (int k = 0; k < 1000; ++k) {
    double t = first + k * step;
    if (t > hi + 1e-9 * step) break;
    // Turns rounding residue and negative zero into a plain 0.
    ticks.push_back(std::fabs(t) < 1e-12 * step ? 0.0 : t);
  }
  return ticks;
}

std::string RenderSvg(const Figure& figure) {
  int titleHeight = figure.title.empty() ? 0 : kFigureTitleHeight;
  // A figure without panels still gets the height of one. With a title and two panels of 360 px
  // the height is 36 + 720 = 756, and the second panel starts at row 396.
  int height = titleHeight + figure.panelHeight * int(std::max<size_t>(1, figure.panels.size()));
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << figure.width << "\" height=\"" << height
    << "\" viewBox=\"0 0 " << figure.width << " " << height << "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
  o << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  if (titleHeight)
    o << "<text x=\"" << figure.width / 2 << "\" y=\"25\" text-anchor=\"middle\" font-size=\"17\" font-weight=\"bold\" "
      << "fill=\"#111111\">" << Escape(figure.title) << "</text>\n";
  for (size_t i = 0; i < figure.panels.size(); ++i)
    RenderPanel(o, figure.panels[i], int(i), titleHeight + int(i) * figure.panelHeight, figure.width,
                figure.panelHeight);
  o << "</svg>\n";
  return o.str();
}

void WriteSvg(const std::string& path, const Figure& figure) {
  // Opening empties an existing file before the figure is rendered.
  std::ofstream out(path);
  if (!out) throw ToolError("cannot write plot '" + path + "'");
  out << RenderSvg(figure);
  if (!out) throw ToolError("short write to plot '" + path + "'");
}

}  // namespace anakit::tool
