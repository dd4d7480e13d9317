// A small SVG writer for the tool's plots: stacked panels of line, step, bar and
// point series with axes, ticks, labels, a title, a legend and guide lines.
#pragma once

#include <string>
#include <vector>

namespace anakit::tool {

enum class SeriesStyle { Line, Bars, Points };

struct Series {
  std::string label;
  std::vector<double> x, y;
  SeriesStyle style = SeriesStyle::Line;
  int color = -1;  // palette index; -1 takes the next one
  bool dashed = false;
};

// A horizontal (level) or vertical (time) line across a panel, labelled at its end.
struct Guide {
  bool vertical = false;
  double at = 0;
  std::string label;
  int color = 7;
};

// A marked point (a crossing, a peak) with an optional label.
struct Marker {
  double x = 0, y = 0;
  std::string label;
  int color = 3;
};

// A time interval (a width, a period) drawn as a bar with end ticks at height y.
struct Interval {
  double x0 = 0, x1 = 0, y = 0;
  std::string label;
  int color = 4;
};

struct Panel {
  std::string title, xLabel, yLabel;
  std::vector<Series> series;
  std::vector<Guide> guides;
  std::vector<Marker> markers;
  std::vector<Interval> intervals;
  // Fixed x range when xMin < xMax; otherwise from the data.
  double xMin = 0, xMax = 0;
  // Fixed y range when yMin < yMax; otherwise from the data.
  double yMin = 0, yMax = 0;
};

struct Figure {
  std::string title;
  std::vector<Panel> panels;
  int width = 900;
  int panelHeight = 360;
};

std::string RenderSvg(const Figure& figure);
// Writes the figure; ToolError when the file cannot be written.
void WriteSvg(const std::string& path, const Figure& figure);

// Tick positions covering [lo, hi] at a 1-2-5 step, about `target` of them.
std::vector<double> NiceTicks(double lo, double hi, int target);

}  // namespace anakit::tool
