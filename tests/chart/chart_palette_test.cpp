// SPDX-License-Identifier: GPL-3.0-or-later
// The chart printed in grey: the DX colours stay apart from their neighbours
// and from the shades behind them by lightness alone, and the eleventh DX
// on is told apart by its hatching.
#include <gtest/gtest.h>

#include <cmath>

#include "chart/chart_palette.h"

namespace moontrack::chart {
namespace {

TEST(ChartPalette, dx_colours_differ_in_grey_from_their_neighbours_and_the_shades) {
  const double home_up = palette::lightness(palette::home_up);
  EXPECT_GT(palette::lightness(palette::moon_up) - home_up, 0.05);
  for (std::size_t k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    const double here = palette::lightness(dx_colour(k));
    EXPECT_LT(here, home_up - 0.15);
    EXPECT_GT(std::fabs(here - palette::lightness(dx_colour(k + 1))), 0.15);
  }
}

TEST(ChartPalette, repeats_the_colours_hatched_after_ten_dx) {
  EXPECT_EQ(dx_fill(0), Fill::flat);
  EXPECT_EQ(dx_fill(9), Fill::flat);
  EXPECT_EQ(dx_fill(10), Fill::hatched);
  EXPECT_EQ(dx_fill(19), Fill::hatched);
  EXPECT_EQ(dx_fill(20), Fill::flat);
  EXPECT_EQ(dx_colour(13), dx_colour(3));
}

}  // namespace
}  // namespace moontrack::chart
