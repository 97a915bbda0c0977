// SPDX-License-Identifier: GPL-3.0-or-later
// The chart as a file: the PNG read back with cairo, its size and, for the
// sample plan's DX, the colour of the pixels just inside and just outside
// their bars at places worked here from the margins chart_layout.h
// documents (2 pixels a point); the SVG whole; the refusals and failed
// writes that leave no file.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "chart/chart_scene.h"
#include "chart/plan_chart.h"
#include "chart/sample_plan.h"
#include "chart/scratch_folder.h"

namespace moontrack::chart {
namespace {

using fixture::ScratchFolder;
using fixture::content_of;
using fixture::names_in;
using fixture::put;
using fixture::sample_plan;

// The fault's words where one was not expected.
std::string text_of(const std::optional<Fault>& fault) { return fault ? fault->text : "(none)"; }

#define SKIP_WITHOUT_CHARTS()                                                   \
  if (!chart_support_built()) {                                                 \
    GTEST_SKIP() << "this build draws no charts (Debian: libcairo2-dev)";       \
  }

struct Rgb {
  int r, g, b;
};

Rgb rgb_of(const Colour& c) {
  return {static_cast<int>(std::lround(255 * c.r)), static_cast<int>(std::lround(255 * c.g)),
          static_cast<int>(std::lround(255 * c.b))};
}

bool near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

class Png {
 public:
  explicit Png(const std::string& path)
      : surface_(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy) {}
  bool ok() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  // The pixel at (x, y) in points, 2 pixels a point.
  Rgb at(double x_pt, double y_pt) const {
    const int x = static_cast<int>(std::floor(2.0 * x_pt));
    const int y = static_cast<int>(std::floor(2.0 * y_pt));
    const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_.get());
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, sizeof v);
    return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
            static_cast<int>(v & 0xff)};
  }

 private:
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
};

// The sample's geometry (see chart_scene_test.cpp): columns of 185.5 from
// x = 58, frame 104..537 down, lanes of 60.5, bars inset 12% of a lane.
constexpr double lane_w = 60.5;
constexpr double inset = 0.12 * lane_w;
double bar_left(int day, int k) { return 58.0 + 185.5 * day + 2.0 + lane_w * k + inset; }
double bar_right(int day, int k) { return bar_left(day, k) + lane_w - 2 * inset; }
double y_at(double hours) { return 104.0 + 433.0 * hours / 24.0; }

struct PixelCase {
  const char* what;
  int dx, day;
  double from_h, to_h;  // the bar's hours of UTC in that day's column
};

TEST(PlanChart, png_has_its_size_and_the_dx_bars_where_the_windows_are) {
  SKIP_WITHOUT_CHARTS();
  ScratchFolder folder;
  const std::string path = folder / "plan.png";
  ASSERT_EQ(text_of(write_plan_chart(sample_plan(), path)), "(none)");
  const Png png(path);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 1684);
  EXPECT_EQ(png.height(), 1190);

  const PixelCase cases[] = {
      {"DL1AA in the morning", 0, 0, 8.0, 11.0},
      {"DL1AA before 00:00", 0, 1, 22.0, 24.0},
      {"DL1AA after 00:00", 0, 2, 0.0, 2.5},
      {"W1XYZ open at the start", 1, 0, 6.0, 7.5},
      {"W1XYZ open at the end", 1, 3, 4.0, 6.0},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Rgb colour = rgb_of(dx_colour(static_cast<std::size_t>(c.dx)));
    // Just inside the bar: 2 points in from its ends and its left edge
    // (beyond the outline, clear of the call sign along its middle).
    const double x = bar_left(c.day, c.dx) + 2.0;
    EXPECT_TRUE(near(png.at(x, y_at(c.from_h) + 2.0), colour));
    EXPECT_TRUE(near(png.at(x, y_at(c.to_h) - 2.0), colour));
    EXPECT_TRUE(near(png.at(bar_right(c.day, c.dx) - 2.0, y_at(c.to_h) - 2.0), colour));
    // Just outside: before it opens and after it closes (within the day),
    // and beside it in the lane's gap.
    if (c.from_h > 0.0) {
      EXPECT_FALSE(near(png.at(x, y_at(c.from_h) - 2.0), colour));
    }
    if (c.to_h < 24.0) {
      EXPECT_FALSE(near(png.at(x, y_at(c.to_h) + 2.0), colour));
    }
    EXPECT_FALSE(near(png.at(bar_left(c.day, c.dx) - 2.0, y_at(c.from_h) + 2.0), colour));
    EXPECT_FALSE(near(png.at(bar_right(c.day, c.dx) + 2.0, y_at(c.from_h) + 2.0), colour));
  }
  // No other DX's bar is drawn at DL1AA's morning in its lane.
  EXPECT_FALSE(near(png.at(bar_left(0, 1) + 2.0, y_at(9.0)), rgb_of(dx_colour(1))));
}

TEST(PlanChart, svg_is_written_whole_at_the_page_size) {
  SKIP_WITHOUT_CHARTS();
  ScratchFolder folder;
  const std::string path = folder / "plan.SVG";
  ASSERT_EQ(text_of(write_plan_chart(sample_plan(), path)), "(none)");
  const std::string svg = content_of(path);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << svg.substr(0, 80);
  const std::size_t root = svg.find("<svg");
  ASSERT_NE(root, std::string::npos);
  EXPECT_NE(svg.find("width=\"842pt\"", root), std::string::npos);
  EXPECT_NE(svg.find("height=\"595pt\"", root), std::string::npos);
  EXPECT_NE(svg.find("</svg>", root), std::string::npos);
  EXPECT_EQ(svg.find_last_not_of(" \n"), svg.rfind("</svg>") + 5);
}

TEST(PlanChart, refuses_a_name_of_another_kind_and_makes_nothing) {
  ScratchFolder folder;
  for (const char* name : {"plan.pdf", "plan", "plan.png.txt", "svg"}) {
    const std::string path = folder / name;
    const std::optional<Fault> fault = write_plan_chart(sample_plan(), path);
    ASSERT_TRUE(fault.has_value()) << name;
    EXPECT_EQ(fault->kind, FaultKind::usage);
    EXPECT_NE(fault->text.find(path), std::string::npos) << fault->text;
  }
  EXPECT_TRUE(names_in(folder.path()).empty());
}

TEST(PlanChart, a_failed_write_names_the_path_and_keeps_the_old_chart) {
  SKIP_WITHOUT_CHARTS();
  ScratchFolder folder;
  const std::string missing = folder / "missing/plan.png";
  const std::optional<Fault> fault = write_plan_chart(sample_plan(), missing);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->text, "--chart " + missing + ": No such file or directory");

  const std::string old_chart = folder / (std::string(240, 'p') + ".svg");
  put(old_chart, "the old chart");
  ASSERT_TRUE(write_plan_chart(sample_plan(), old_chart).has_value());
  EXPECT_EQ(content_of(old_chart), "the old chart");
  EXPECT_EQ(names_in(folder.path()).size(), 1u);
}

TEST(PlanChart, draws_a_plan_without_dx_or_moon) {
  SKIP_WITHOUT_CHARTS();
  ScratchFolder folder;
  plan::Plan plan = sample_plan();
  plan.dx.clear();
  plan.moon_up.clear();
  plan.home_up.clear();
  plan.days.clear();  // the days then follow from the request
  const std::string path = folder / "empty.png";
  ASSERT_EQ(text_of(write_plan_chart(plan, path)), "(none)");
  const Png png(path);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 1684);
  // Inside the plan's span, with no Moon: white.
  const Rgb white{255, 255, 255};
  EXPECT_TRUE(near(png.at(58.0 + 185.5 + 30.0, y_at(9.5)), white));
}

}  // namespace
}  // namespace moontrack::chart
