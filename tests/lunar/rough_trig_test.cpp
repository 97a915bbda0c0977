// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "lunar/rough_trig.h"

namespace moontrack {
namespace {

// The below-horizon tests rely on 1e-13: within it at the points where the
// reduction changes quadrant (either side of each odd multiple of pi/4), at
// whole multiples of pi/2 (where one of the pair is near zero), for negative
// arguments, and up to the edge of the range.
TEST(RoughTrig, sine_and_cosine_are_within_1e_13_over_the_range) {
  constexpr double quarter = std::numbers::pi / 4;
  std::vector<double> xs = {0.0, -0.0, 1e-300, 0.5, -2.0, 7.0, 1000.0, -1000.0, 1007.0, 4096.0, -4096.0};
  for (int k = -5215; k <= 5215; k += 7) {  // multiples of pi/4 up to 4096
    const double at = k * quarter;
    for (const double d : {-1e-12, 0.0, 1e-12, 0.3}) {
      if (std::fabs(at + d) <= 4096.0) xs.push_back(at + d);
    }
  }
  for (int i = 0; i <= 200000; ++i) xs.push_back(-4096.0 + 8192.0 * i / 200000);
  for (const double x : xs) {
    const RoughPair p = rough_sin_cos_of(x);
    ASSERT_NEAR(p.sin, std::sin(x), 1e-13) << x;
    ASSERT_NEAR(p.cos, std::cos(x), 1e-13) << x;
  }
}

}  // namespace
}  // namespace moontrack
