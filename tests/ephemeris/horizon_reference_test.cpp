// SPDX-License-Identifier: GPL-3.0-or-later
// Moonrise and moonset under each refraction model against an independent
// ephemeris: the rise and set are the Moon's centre at apparent elevation
// 0, so at the geometric elevation minus the horizontal bending, which the
// reference's own elevation crosses at its root. Stations near and beyond
// the polar circles (where a small error in the horizon moves the event
// most) and one in the south, at different heights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/moon_events.h"
#include "ephemeris/moon_topocentric.h"
#include "ephemeris/reference_ephemeris.h"

namespace moontrack {
namespace {

struct Station {
  double lat_deg, lon_deg, height_m;
};

struct Model {
  const char* name;
  Refraction refraction;
  // The horizontal bending (degrees) at a height (m), written out from the
  // published formulas at 0 degrees.
  double (*horizon_bending_deg)(double height_m);
};

double radio_horizon(double height_m) {
  const double h = height_m / 1e3;
  return 1.0 / (1.314 + 0.2305 * h + 0.008583 * h * h);
}
double optical_horizon(double) {
  return 1.0 / std::tan(7.31 / 4.4 * deg_to_rad) / 60.0;  // 1010 hPa, 10 C
}
double no_horizon(double) { return 0.0; }

Refraction of(RefractionModel m) {
  Refraction r;
  r.model = m;
  return r;
}

TEST(Horizon, rise_and_set_within_20_s_of_the_reference_under_each_refraction_model) {
  const std::vector<Station> stations = {
      {64.0, -21.9, 0.0}, {70.0, 23.7, 300.0}, {78.0, 15.6, 1200.0}, {-45.0, 169.0, 2500.0}};
  const std::vector<Model> models = {{"radio", of(RefractionModel::radio), radio_horizon},
                                     {"optical", of(RefractionModel::optical), optical_horizon},
                                     {"none", of(RefractionModel::none), no_horizon}};
  std::printf("rise/set vs the reference's root at the same horizon, 2020-2030:\n");
  for (const Model& model : models) {
    for (const Station& st : stations) {
      const double h0 = -model.horizon_bending_deg(st.height_m);
      char args[128];
      std::snprintf(args, sizeof args, "crossings %.9f %.4f,%.4f,%.1f", h0, st.lat_deg, st.lon_deg,
                    st.height_m);
      bool missing = false;
      const auto rows = test::reference_rows(args, missing);
      if (missing) GTEST_SKIP() << test::missing_reference;
      ASSERT_GT(rows.size(), 150u);
      const StationSite site = make_site(st.lat_deg * deg_to_rad, st.lon_deg * deg_to_rad, st.height_m);
      test::ErrorStats stats;
      int unmatched = 0;
      for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 4u);
        const test::SameScales t = test::same_scales(r[0], r[1]);
        const MoonEvents e = find_moon_events(t.utc, EarthOrientation(t.utc, t.dut1), site, nullptr,
                                              0.0, model.refraction);
        SCOPED_TRACE(testing::Message() << model.name << " at " << st.lat_deg << " from " << r[0]);
        for (const auto& [ours, theirs] : {std::pair{e.rise, r[2]}, std::pair{e.set, r[3]}}) {
          // Events here in UT1, the reference's time scale.
          const std::optional<double> mine =
              ours ? std::optional<double>(*ours + t.dut1) : std::nullopt;
          // Near the end of the two days an event may fall either side.
          const double end = r[0] + event_search_span_s - 600.0;
          if (std::isnan(theirs) || !mine) {
            const bool late = (mine && *mine > end) || (!std::isnan(theirs) && theirs > end);
            if (std::isnan(theirs) != !mine && !late) ++unmatched;
            continue;
          }
          stats.add(*mine - theirs);
          EXPECT_LT(std::abs(*mine - theirs), 20.0);
        }
      }
      EXPECT_EQ(unmatched, 0);
      std::printf("  %-7s %+5.1f deg %5.0f m  horizon %+.4f deg  %3d events  RMS %.1f s  max %.1f s\n",
                  model.name, st.lat_deg, st.height_m, h0, stats.count, stats.rms(), stats.max_abs);
    }
  }
}

}  // namespace
}  // namespace moontrack
