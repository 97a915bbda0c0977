// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's and the lines' numbers against the C library's formatted
// output they replace, at the values where rounding is hardest: halves
// that a double holds exactly or only nearly, carries through every digit,
// negative values that round to zero, and the ends of the range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "live/shown_number.h"

namespace moontrack {
namespace {

constexpr double values[] = {
    0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1.005, 2.675, 0.15, 0.25, 0.35, -0.04, -0.05,
    9.9995, 99.95, 999.9999999, 359.99995, 1052.05, -121.6875, 399614.7185, 2.6659425,
    1e-7, 123456789.125, 1e21, 4.35, 0.045, 10368.1, 1296.0,
    std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN()};

std::string printed(const char* format, int decimals, double v) {
  char buf[400];
  std::snprintf(buf, sizeof buf, format, decimals, v);
  return buf;
}

TEST(ShownNumber, writes_what_printf_writes) {
  for (const double v : values) {
    for (int d = 0; d <= 6; ++d) {
      EXPECT_EQ(fixed_text(v, d), printed("%.*f", d, v)) << v << " to " << d;
      EXPECT_EQ(signed_fixed_text(v, d), printed("%+.*f", d, v)) << v << " to " << d;
    }
    char g[64];
    std::snprintf(g, sizeof g, "%g", v);
    EXPECT_EQ(general_text(v), g) << v;
  }
  // Whole numbers padded as the clock and the dates are.
  const long whole[] = {0, 5, -5, 59, 2025, -2025, 12345, -1};
  for (const long v : whole) {
    for (const int width : {2, 4}) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%0*ld", width, v);
      EXPECT_EQ(zero_padded(v, width), buf) << v << " in " << width;
    }
  }
}

}  // namespace
}  // namespace moontrack
