// SPDX-License-Identifier: GPL-3.0-or-later
// The chart as lists of shapes and words in painting order, in points on
// the page of chart/chart_layout.h: everything the chart shows is decided
// here, without a drawing library, so that it can be checked shape by
// shape; the painter (chart/plan_chart.cpp) only puts the list on a
// surface.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "plan/plan_types.h"

namespace moontrack::chart {

struct Colour {
  double r = 0.0;  // 0..1
  double g = 0.0;
  double b = 0.0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// How a box is filled: flat, flat with thin diagonal lines of the line
// colour over it (what tells entries apart where the colours run out), or
// not at all (an outline only).
enum class Fill : unsigned char { flat, hatched, none };

struct Box {
  double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
  Colour fill;
  Fill style = Fill::flat;
  Colour line;              // the outline, and the hatching
  double line_width = 0.0;  // 0: no outline
  int dx = -1;              // the DX whose window this is, else -1
};

struct Line {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  Colour colour;
  double width = 0.5;
};

enum class Anchor : unsigned char { left, centre, right };

// Words at (x, y), the baseline's left, centre or right end. Upright text
// runs to the right; turned text runs up the page.
struct Label {
  std::string text;  // UTF-8
  double x = 0.0, y = 0.0;
  double size = 9.0;
  bool bold = false;
  bool turned = false;
  Anchor anchor = Anchor::left;
  Colour colour;
  // The most length it may take (0: any). Text that needs more is set
  // smaller, down to min_size, and left out if it still does not fit.
  double room = 0.0;
  double min_size = 0.0;  // 0: the size itself
};

using Shape = std::variant<Box, Line>;

struct Scene {
  double width = 0.0;   // points
  double height = 0.0;
  std::vector<Shape> shapes;  // in painting order
  std::vector<Label> labels;  // painted over all the shapes
};

// Given: a plan.
// Returns: its chart.
// Notes:
//  1. Per day's column, from the back: white, the span outside the plan
//     hatched grey, the Moon above the horizon (light), above the home
//     station's limits (darker), the hour lines, the DX bars in their
//     lanes, then the column's edges; above each column a marked strip on
//     the days when the Sun comes near the Moon.
//  2. A window across 00:00 UTC is a bar in each day's column; a window cut
//     by the plan's span is drawn as far as the span.
Scene plan_scene(const plan::Plan& plan);

// The DX's colour and fill, by its place in the plan: ten colours that
// differ in lightness as well as hue, then the same hatched.
Colour dx_colour(std::size_t dx);
Fill dx_fill(std::size_t dx);

}  // namespace moontrack::chart
