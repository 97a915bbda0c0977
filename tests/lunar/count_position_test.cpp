// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep's position of a day count from double precision against the
// extended steps, and the counts it must leave to them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lunar/count_position.h"
#include "lunar/ecliptic_position.h"
#include "lunar/equatorial_position.h"

namespace moontrack {
namespace {

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Every count of 2025 (the floats 1/256 day apart), of some days of 1944 and
// 2100, and of a part of the 1900 epoch's first days (where the argument of
// latitude's turn count is below 1): where the position is decided, each value is the float of
// the extended steps, and the declination's sine and cosine theirs.
TEST(CountPosition, decided_values_are_the_extended_steps_floats) {
  struct Span {
    float first_day;
    float days;
  };
  // Day counts from 1900 January 0.5: 1900 Feb 1, 1944 Jan 1, 2025 Jan 1,
  // 2100 Dec 1 (the last counts' floats are 1/128 day apart).
  const Span spans[] = {{20.5F, 0.005F}, {31.5F, 0.02F}, {16070.5F, 3.0F}, {45657.5F, 365.0F}, {73383.5F, 30.0F}};
  long decided = 0;
  long counts = 0;
  for (const Span& span : spans) {
    const float last = span.first_day + span.days;
    for (float t = span.first_day; t < last; t = std::nextafter(t, 1e9F)) {
      ++counts;
      MoonPosition quick;
      SinCos quick_dec;
      if (!certain_count_position(t, quick, quick_dec)) continue;
      ++decided;
      MoonPosition full;
      SinCos full_dec;
      ecliptic_position(t, full);
      equatorial_position(full, full_dec);
      ASSERT_EQ(bits(quick.ecl_longitude), bits(full.ecl_longitude)) << t;
      ASSERT_EQ(bits(quick.ecl_latitude), bits(full.ecl_latitude)) << t;
      ASSERT_EQ(bits(quick.sin_declination), bits(full.sin_declination)) << t;
      ASSERT_EQ(bits(quick.declination), bits(full.declination)) << t;
      ASSERT_EQ(bits(quick.right_ascension), bits(full.right_ascension)) << t;
      ASSERT_TRUE(quick_dec.sin == full_dec.sin && quick_dec.cos == full_dec.cos) << t;
    }
  }
  // Almost every count is decided (99 per cent): a bound or a range test gone wrong shows
  // here as counts left to the extended steps.
  EXPECT_GT(decided * 100, counts * 97) << decided << " of " << counts;
}

// Counts where an element's turn count lies in (-1, 0) (days before the
// epoch), whose fraction the double steps would not give exactly, and counts
// outside the range of the argument, are left to the extended steps.
TEST(CountPosition, counts_outside_the_argument_are_left_to_the_extended_steps) {
  const float counts[] = {-10.0F, -20.0F, 0x1p21F, -0x1p21F, 1e30F,
                          std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (const float t : counts) {
    MoonPosition moon;
    SinCos dec;
    EXPECT_FALSE(certain_count_position(t, moon, dec)) << t;
  }
}

}  // namespace
}  // namespace moontrack
