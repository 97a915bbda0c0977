// SPDX-License-Identifier: GPL-3.0-or-later
// Locators and coordinates as operators write them.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "live/coordinates.h"
#include "live/locator.h"

namespace moontrack {
namespace {

// One locator and its expected position in degrees, north and east positive.
struct LocatorCase {
  const char* text;
  double lat, lon;  // centre of the square
};

TEST(Locator, gives_the_centre_of_the_smallest_square_for_each_length_and_case) {
  // The sums spell out the south-west corner, then index times step for each pair, then half the
  // smallest step. In JO62qm the q is 16 steps of 5 minutes east of 12 degrees and 2.5 minutes
  // reach the centre: 13.375. AA00 and RR99xx touch the two ends of the grid.
  const LocatorCase cases[] = {
      {"JO62", 52.5, 13.0},
      {"jo62", 52.5, 13.0},
      {"JO62qm", 52.5 + 1.25 / 60, 12.0 + 16 * 5.0 / 60 + 2.5 / 60},
      {"jo62QM", 52.5 + 1.25 / 60, 12.0 + 16 * 5.0 / 60 + 2.5 / 60},
      {"JO62qm47", 52.0 + 12 * 2.5 / 60 + 7 * 0.25 / 60 + 0.125 / 60,
       12.0 + 16 * 5.0 / 60 + 4 * 0.5 / 60 + 0.25 / 60},
      {"JO62qm47ax", 52.0 + 12 * 2.5 / 60 + 7 * 0.25 / 60 + 23 * (0.25 / 24) / 60 + (0.25 / 48) / 60,
       12.0 + 16 * 5.0 / 60 + 4 * 0.5 / 60 + 0 * (0.5 / 24) / 60 + (0.5 / 48) / 60},
      {"AA00", -89.5, -179.0},
      {"RR99xx", 90.0 - 1.25 / 60, 180.0 - 2.5 / 60},
      {"FN20", 40.5, -75.0},
      {"QF56", -33.5, 151.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto p = parse_locator(c.text);
    // A refused locator ends the test here, before the empty optional would be dereferenced. The
    // trace names the case.
    ASSERT_TRUE(p.has_value());
    // Half the smallest step in the table is about 8.7e-5 degrees, so this tolerance tells a
    // centre from a corner at every length.
    EXPECT_NEAR(p->lat_deg, c.lat, 1e-9);
    EXPECT_NEAR(p->lon_deg, c.lon, 1e-9);
  }
}

TEST(Locator, refuses_wrong_lengths_letters_and_digits) {
  // Besides odd lengths and twelve characters, these go one past a pair's range (S after R, y
  // after x) or put a letter and a digit in each other's place. J062 has a zero where the letter O
  // belongs.
  for (const char* text : {"", "J", "JO6", "JO62q", "JO62qm4", "JO62qm47a", "JO62qm47axx",
                           "SO62", "JS62", "J062", "JOA2", "JO6B", "JO62ym", "JO62qy",
                           "JO62qmA7", "JO62qm4x", "JO62qm47ay", "JO62qm47a9", "JO 62",
                           "JO62qm47ax12"}) {
    EXPECT_FALSE(parse_locator(text).has_value()) << text;
  }
}

// An empty `want` means that the text must be refused. The axis sets both the range and the
// hemisphere letters allowed: 13N is refused as a longitude.
struct CoordinateCase {
  const char* text;
  Axis axis;
  std::optional<double> want;
};

TEST(Coordinates, reads_every_accepted_form_and_refuses_the_rest) {
  // Fields are degrees, minutes and seconds: 52:30:36 is 52 + 0.5 + 0.01 = 52.51. The limits
  // themselves are accepted. A letter may stand at either end in either case, so the s of 52:30s
  // means south, not seconds. An exponent passes in a lone number, but not in degrees followed by
  // minutes.
  const CoordinateCase cases[] = {
      {"52.5", Axis::latitude, 52.5},
      {"-33.25", Axis::latitude, -33.25},
      {"+10", Axis::latitude, 10.0},
      {"52:30", Axis::latitude, 52.5},
      {"52:30:36", Axis::latitude, 52.51},
      {"52:30:36.5", Axis::latitude, 52.0 + 30.0 / 60 + 36.5 / 3600},
      {"52:30N", Axis::latitude, 52.5},
      {"52:30s", Axis::latitude, -52.5},
      {"S33.9", Axis::latitude, -33.9},
      {"90", Axis::latitude, 90.0},
      {"-90", Axis::latitude, -90.0},
      {"1:30W", Axis::longitude, -1.5},
      {"W1:30", Axis::longitude, -1.5},
      {"13.4e", Axis::longitude, 13.4},
      {"-180", Axis::longitude, -180.0},
      {"180", Axis::longitude, 180.0},
      {"179:59:59.9", Axis::longitude, 179.0 + 59.0 / 60 + 59.9 / 3600},
      // Refused: beyond the range, two signs, the wrong hemisphere letter,
      // fractions before the last field, minutes or seconds of 60, junk.
      {"90.0001", Axis::latitude, std::nullopt},
      {"-95", Axis::latitude, std::nullopt},
      {"180.5", Axis::longitude, std::nullopt},
      {"-181", Axis::longitude, std::nullopt},
      {"-52N", Axis::latitude, std::nullopt},
      {"N52S", Axis::latitude, std::nullopt},
      {"52E", Axis::latitude, std::nullopt},
      {"13N", Axis::longitude, std::nullopt},
      {"52.5:30", Axis::latitude, std::nullopt},
      {"52:60", Axis::latitude, std::nullopt},
      {"52:30:60", Axis::latitude, std::nullopt},
      {"52:30:10:5", Axis::latitude, std::nullopt},
      {"52:", Axis::latitude, std::nullopt},
      {":30", Axis::latitude, std::nullopt},
      {"", Axis::latitude, std::nullopt},
      {"N", Axis::latitude, std::nullopt},
      {"1e1", Axis::latitude, 10.0},  // the options' one number grammar
      {"1e", Axis::latitude, std::nullopt},
      {"1e1:30", Axis::latitude, std::nullopt},
      {"nan", Axis::latitude, std::nullopt},
      {"inf", Axis::longitude, std::nullopt},
      {"5 2", Axis::latitude, std::nullopt},
      {"52..5", Axis::latitude, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = parse_coordinate(c.text, c.axis);
    // Comparing presence first covers accepted and refused texts alike, and makes it sound to
    // dereference both optionals below once `got` holds a value.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      // The tolerance leaves room for rounding when the fields are summed in another order than in
      // the table.
      EXPECT_NEAR(*got, *c.want, 1e-12);
    }
  }
}

}  // namespace
}  // namespace moontrack
