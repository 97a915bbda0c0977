// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "run/dialogue.h"

namespace moontrack {
namespace {

// The want values were worked independently with exact rational arithmetic:
// minutes / 60, + degrees and x rad_per_deg each rounded to a 64-bit
// significand, then the result to a float. The first nine are answers whose
// exact value lies halfway between two floats (rad_per_deg = 4685079 / 2^28
// and 4685079 = 3 x 1561693): the steps rounded at 64 bits leave it just to
// one side of the midpoint, rounded at 53 or 113 bits just to the other, one
// unit in the last place away. Bits are compared as integers.
TEST(StationPosition, converts_degrees_and_minutes_as_the_64_bit_rounding_does_at_every_tie) {
  struct Case {
    const char* answer;
    float degrees;
    float minutes;
    std::uint32_t want_bits;
  };
  const Case cases[] = {
      {"-2,35", -2.0F, 35.0F, 0xbcca8d17},     {"-2,55", -2.0F, 55.0F, 0xbc9ae45c},
      {"-1,17.5", -1.0F, 17.5F, 0xbc4a8d17},   {"-1,27.5", -1.0F, 27.5F, 0xbc1ae45c},
      {"-1,36.25", -1.0F, 36.25F, 0xbbe26173}, {"-1,38.75", -1.0F, 38.75F, 0xbbca8d17},
      {"-1,43.75", -1.0F, 43.75F, 0xbb9ae45c}, {"-1,46.25", -1.0F, 46.25F, 0xbb831000},
      {"1,35", 1.0F, 35.0F, 0x3ce26173},
      // The built-in station, no tie.
      {"33,47.1", 33.0F, 47.1F, 0x3f16f3e5},   {"118,5.95", 118.0F, 5.95F, 0x4003eafe},
  };
  for (const auto& c : cases) {
    const auto got = std::bit_cast<std::uint32_t>(position_to_rad(c.degrees, c.minutes));
    EXPECT_EQ(got, c.want_bits) << c.answer << ": got 0x" << std::hex << got << ", want 0x"
                                << c.want_bits;
  }
}

}  // namespace
}  // namespace moontrack
