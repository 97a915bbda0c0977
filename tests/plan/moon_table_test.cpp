// SPDX-License-Identifier: GPL-3.0-or-later
// The tabulated Moon against the series it is built from at the same
// instants: with the same orientation (the day's noon) the place to
// centimetres, the velocity to well under what a Doppler shift shows; with
// an orientation of each instant, as the live program makes it, the place
// within what half a day of precession-nutation moves it (0.03", 60 m).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "ephemeris/moon_table.h"
#include "ephemeris/reference_ephemeris.h"

namespace moontrack {
namespace {

double distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

struct Span {
  const char* name;
  double from_s;
  double days;
  double dut1_s;
};

TEST(MoonTable, follows_the_series_to_centimetres_between_its_nodes) {
  const Span spans[] = {
      {"2026-12, UT1-UTC +0.1 s", 1796083200.0, 31.0, 0.1},
      // Across the leap second ending 2016-12-31: TT-UTC steps there.
      {"2016-12-20 through the leap second", 1482192000.0, 20.0, -0.4},
      {"1962-06, before the leap seconds", -237254400.0, 10.0, 0.0},
      {"2049-12, near the series' end", 2523830400.0, 10.0, -0.2},
  };
  for (const Span& s : spans) {
    SCOPED_TRACE(s.name);
    const double to = s.from_s + s.days * 86400.0;
    const MoonTable table(s.from_s, to, s.dut1_s);
    test::ErrorStats pos, vel, own;
    // Instants at every phase between nodes, not on a round step.
    for (double t = s.from_s; t <= to; t += 977.3) {
      const EarthMoon a = table.at(t);
      const double noon = std::floor(t / 86400.0) * 86400.0 + 43200.0;
      const EarthMoon b = moon_in_terrestrial_frame(t, EarthOrientation(noon, s.dut1_s));
      pos.add(distance(a.pos_m, b.pos_m));
      vel.add(distance(a.vel_m_s, b.vel_m_s));
      const EarthMoon c = moon_in_terrestrial_frame(t, EarthOrientation(t, s.dut1_s));
      own.add(distance(a.pos_m, c.pos_m));
    }
    std::printf("  %-36s place max %.3f m RMS %.3f m, velocity max %.2e m/s;"
                " own orientation max %.1f m\n",
                s.name, pos.max_abs, pos.rms(), vel.max_abs, own.max_abs);
    EXPECT_LT(pos.max_abs, 0.05);
    EXPECT_LT(vel.max_abs, 0.01);
    EXPECT_LT(own.max_abs, 100.0);
  }
}

}  // namespace
}  // namespace moontrack
