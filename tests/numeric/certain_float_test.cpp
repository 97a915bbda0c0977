// SPDX-License-Identifier: GPL-3.0-or-later
#include "numeric/certain_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace moontrack {
namespace {

struct Case {
  const char* what;
  double estimate;
  double error;
  bool decided;
  float expected;  // when decided
};

// 1 + 2^-23 is the float after 1; 1 - 2^-24 the float before it.
constexpr double step_above_one = 0x1p-23;
constexpr double step_below_one = 0x1p-24;

TEST(CertainFloat, DecidesOnlyAwayFromTheMidpoints) {
  const Case cases[] = {
      {"on a float, small error", 1.0, 1e-12, true, 1.0F},
      {"negative, mirrored", -1.0, 1e-12, true, -1.0F},
      {"just short of the midpoint above", 1.0 + step_above_one / 2 - 1e-12, 1e-13, true, 1.0F},
      {"error reaching the midpoint above", 1.0 + step_above_one / 2 - 1e-12, 2e-12, false, 0.0F},
      {"on the midpoint above", 1.0 + step_above_one / 2, 1e-30, false, 0.0F},
      {"past the midpoint above", 1.0 + step_above_one / 2 + 1e-12, 1e-13, true,
       static_cast<float>(1.0 + step_above_one)},
      // Below 1 the floats are twice as dense: the midpoint below 1 is
      // 1 - 2^-25, not 1 - 2^-24.
      {"inside the narrower half below a power of two", 1.0 - step_below_one / 2 + 1e-12, 1e-13,
       true, 1.0F},
      {"past the narrower half below a power of two", 1.0 - step_below_one / 2 - 1e-12, 1e-13,
       true, static_cast<float>(1.0 - step_below_one)},
      {"a wide error at a power of two", 1.0, step_below_one / 2, false, 0.0F},
      {"a typical angle", 0.7853981633974483, 1e-12, true, 0.785398185F},
  };
  for (const Case& c : cases) {
    float out = -123.0F;
    EXPECT_EQ(certain_float(c.estimate, c.error, out), c.decided) << c.what;
    if (c.decided) {
      EXPECT_EQ(out, c.expected) << c.what;
      // The decided float is the one the estimate itself rounds to.
      EXPECT_EQ(out, static_cast<float>(c.estimate)) << c.what;
    } else {
      EXPECT_EQ(out, -123.0F) << c.what << ": left untouched";
    }
  }
}

TEST(CertainFloat, LeavesZerosTinyAndHugeValuesToTheFullSteps) {
  const double never[] = {0.0, -0.0, 1e-40, 0x1p-101, 0x1p101, 3.5e38,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const double d : never) {
    float out = 0.0F;
    EXPECT_FALSE(certain_float(d, 0.0, out)) << d;
  }
  float out = 0.0F;
  EXPECT_TRUE(certain_float(0x1p-100, 0.0, out));
  EXPECT_EQ(out, 0x1p-100F);
}

// Over many random estimates and errors: whenever a float is decided, every
// value within the error of the estimate rounds to it (checked at both ends
// of the interval, the extremes of what the extended result could be).
TEST(CertainFloat, EveryValueWithinTheErrorRoundsToTheDecidedFloat) {
  unsigned long long state = 12345;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) * 0x1p-53;
  };
  long decided = 0;
  for (int i = 0; i < 200000; ++i) {
    const double d = std::ldexp(next() + 0.5, static_cast<int>(next() * 40) - 20) *
                     (next() < 0.5 ? -1.0 : 1.0);
    const double e = std::fabs(d) * std::ldexp(1.0, -static_cast<int>(20 + next() * 30));
    float out = 0.0F;
    if (!certain_float(d, e, out)) continue;
    ++decided;
    ASSERT_EQ(static_cast<float>(d - e), out) << d << " " << e;
    ASSERT_EQ(static_cast<float>(d + e), out) << d << " " << e;
  }
  EXPECT_GT(decided, 100000);
}

}  // namespace
}  // namespace moontrack
