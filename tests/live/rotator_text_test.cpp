// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "live/rotator_text.h"

namespace moontrack {
namespace {

// Checks by table how text is cut to a width and how an azimuth from any turn is brought to a
// compass bearing. At width 12 the dots leave 9 characters, 3 for the front and 6 for the end; at
// width 4 shorten_middle falls back to a plain cut.
TEST(RotatorText, shortens_to_the_width_keeping_both_ends_or_the_start) {
  const struct Case {
    std::string text;
    std::size_t width;
    std::string middle, end;
  } cases[] = {
      {"abcdefghij", 10, "abcdefghij", "abcdefghij"},  // fits: untouched
      {"abcdefghijklmnop", 12, "abc...klmnop", "abcdefghi..."},
      {"abcdefghijklmnop", 6, "a...op", "abc..."},
      {"abcdefghijklmnop", 4, "abcd", "a..."},  // no room for both ends
      {"abcdefghijklmnop", 3, "abc", "abc"},
      {"abcdefghijklmnop", 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shorten_middle(c.text, c.width), c.middle) << c.text << " in " << c.width;
    EXPECT_EQ(shorten_end(c.text, c.width), c.end) << c.text << " in " << c.width;
    EXPECT_LE(shorten_middle(c.text, c.width).size(), c.width);
  }
}

TEST(RotatorText, a_figure_in_any_turn_gives_its_compass_bearing_as_shown) {
  const struct Case {
    double az;
    int decimals;
    double bearing;
    bool differs;
  } cases[] = {
      {67.3, 1, 67.3, false},    {427.3, 1, 67.3, true},   {-170.25, 2, 189.75, true},  {-170.25, 1, 189.8, true},
      {-0.04, 1, 0.0, false},    // shown as 0.0: north, not 360
      {359.96, 1, 0.0, true},    // shown as 360.0, which is north
      {359.94, 1, 359.9, false},
      {360.0, 2, 0.0, true},     {719.999, 2, 0.0, true},  {-360.0, 1, 0.0, true},
      {450.0, 0, 90.0, true},    {-180.0, 1, 180.0, true},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(compass_bearing(c.az, c.decimals), c.bearing) << c.az;
    // Negative zero compares equal to zero, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(compass_bearing(c.az, c.decimals))) << c.az;
    EXPECT_EQ(differs_from_bearing(c.az, c.decimals), c.differs) << c.az;
  }
}

}  // namespace
}  // namespace moontrack
