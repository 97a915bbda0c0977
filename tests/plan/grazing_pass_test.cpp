// SPDX-License-Identifier: GPL-3.0-or-later
// A pass that only grazes the limit: near the pole the Moon culminates
// slowly, so with the limit a hair under its highest point (or over its
// lowest, where it never sets) it stands above (or dips below) for under a
// quarter of a minute, far less than one step of the search's scan. The
// search has to find such a brief interval (or gap), not step over it;
// three culminations of each kind, so that none is found by a lucky sample.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/moon_topocentric.h"
#include "plan/golden_extremum.h"
#include "plan/plan_windows.h"

namespace moontrack::plan {
namespace {

constexpr double from_s = 1804204800.0;  // 2027-03-03T00:00:00Z
const PlanStation station{"POLAR", 78.0, 15.0, 0.0, 0.0, ""};

double refracted_el_deg(double t) {
  const StationSite s = make_site(station.lat_deg * deg_to_rad, station.lon_deg * deg_to_rad, 0.0);
  // The orientation of the day's noon, as the plan's search has it: the
  // limits below are closer to the peaks than a fresh orientation moves
  // the Moon (1e-5 degrees).
  const double noon = std::floor(t / 86400.0) * 86400.0 + 43200.0;
  return moon_at_station(t, EarthOrientation(noon, 0.0), s, standard_refraction())
             .el_refracted_rad * rad_to_deg;
}

// The first `count` turning points of the elevation in the month (upper
// culminations when `highest`, lower otherwise), all above the horizon.
std::vector<double> turns(bool highest, std::size_t count) {
  const double sign = highest ? 1.0 : -1.0;
  const double step = 600.0;
  std::vector<double> found;
  double a = refracted_el_deg(from_s), b = refracted_el_deg(from_s + step);
  for (double t = from_s + step; t < from_s + 30 * 86400.0 && found.size() < count; t += step) {
    const double c = refracted_el_deg(t + step);
    if (sign * b > sign * a && sign * b > sign * c && b > 1.0) {
      found.push_back(golden_extremum(refracted_el_deg, t - step, t + step, highest, 0.01));
    }
    a = b;
    b = c;
  }
  return found;
}

TEST(GrazingPass, a_pass_just_over_the_limit_and_a_dip_just_under_it_are_found) {
  struct Case {
    const char* what;
    bool highest;   // the limit just under the highest point (else over the lowest)
  };
  for (const Case c : {Case{"just over the limit at culmination", true},
                       Case{"just under it at the lower culmination", false}}) {
    SCOPED_TRACE(c.what);
    const std::vector<double> found = turns(c.highest, 3);
    ASSERT_EQ(found.size(), 3u) << "not three such culminations in the month";
    for (const double turn : found) {
      PlanRequest r;
      r.from_s = turn - 0.3 * 86400.0;
      r.days = 1;
      r.home = station;
      r.home.min_el_deg = refracted_el_deg(turn) + (c.highest ? -2e-6 : 2e-6);
      const Plan p = plan_windows(r);
      // The brief interval above the limit, or the brief gap between two.
      bool seen = false;
      for (std::size_t i = 0; i < p.home_up.size(); ++i) {
        const Interval& up = p.home_up[i];
        if (c.highest && up.from_s < turn && turn < up.to_s) {
          seen = true;
          EXPECT_LT(up.to_s - up.from_s, 60.0);
        }
        const bool gap_holds_turn =
            i + 1 < p.home_up.size() && up.to_s < turn && turn < p.home_up[i + 1].from_s;
        if (!c.highest && gap_holds_turn) {
          seen = true;
          EXPECT_LT(p.home_up[i + 1].from_s - up.to_s, 60.0);
        }
      }
      EXPECT_TRUE(seen) << "the limit at " << r.home.min_el_deg << " deg, turn at " << turn;
    }
  }
}

}  // namespace
}  // namespace moontrack::plan
