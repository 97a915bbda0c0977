// SPDX-License-Identifier: GPL-3.0-or-later
// The Moon on the day that ends in the leap second of 2016-12-31, at
// 23:59:59 and at 23:59:60, against the independent ephemeris. PyEphem runs
// on a continuous UT, so each instant is handed to it as the UT1 that ERFA
// reads for it, and ERFA is given the UT1-UTC that makes its TT-UT1 the
// reference's own: 23:59:60 with a UT1-UTC held over the leap second is the
// UT1 of the midnight after it (UT1 stands still while UTC takes the extra
// second), and TT one second on from 23:59:59. The two theories differ by
// about 2" in themselves, the same within a few seconds of time; that
// difference is taken at 00:00:01 of the next day, outside the leap
// second's reach, and the two instants are held to within 1" of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/reference_ephemeris.h"
#include "live/iso_time.h"
#include "live/live_state.h"

namespace moontrack {
namespace {

std::string place_argument(double lat, double lon, double ut) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " %g,%g,0,%.6f", lat, lon, ut);
  return buf;
}

TEST(LeapSecond, the_moon_at_23_59_59_and_23_59_60_agrees_with_the_reference) {
  constexpr double midnight = 1483228800.0;  // 2017-01-01T00:00:00Z
  const char* const times[] = {"2016-12-31T23:59:59Z", "2016-12-31T23:59:60Z",
                               "2017-01-01T00:00:01Z"};
  constexpr std::size_t anchor = 2;
  struct Station {
    double lat, lon;
  };
  const Station stations[] = {{-33.9, 151.2}, {35.0, 139.0}, {64.8, -147.7}, {-41.3, 174.8}};
  bool missing = false;
  const auto delta_t_row =
      test::reference_rows("places" + place_argument(0.0, 0.0, midnight), missing);
  if (missing) GTEST_SKIP() << test::missing_reference;
  ASSERT_EQ(delta_t_row.size(), 1u);
  // TT-UTC is 32.184 s + TAI-UTC: 36 s up to and through the leap second,
  // 37 s after it.
  const double delta_t = delta_t_row[0][4];
  struct Instant {
    double at;
    bool leap;
    double dut1;
    double ut;
  };
  std::vector<Instant> instants;
  std::string arguments = "places";
  for (const Station& st : stations) {
    for (const char* text : times) {
      Instant i{};
      const auto at = parse_iso_time(text, &i.leap);
      ASSERT_TRUE(at.has_value()) << text;
      i.at = *at;
      i.dut1 = (*at < midnight ? 68.184 : 69.184) - delta_t;
      i.ut = (i.leap ? i.at + 1.0 : i.at) + i.dut1;
      instants.push_back(i);
      arguments += place_argument(st.lat, st.lon, i.ut);
    }
  }
  const auto rows = test::reference_rows(arguments, missing);
  ASSERT_EQ(rows.size(), instants.size());
  const double arcsecond = 1.0 / 3600.0;
  for (std::size_t s = 0; s < std::size(stations); ++s) {
    double d_az[std::size(times)], d_el[std::size(times)];
    for (std::size_t t = 0; t < std::size(times); ++t) {
      const std::size_t row = s * std::size(times) + t;
      const Instant& i = instants[row];
      LiveSettings c;
      c.station = GeoPoint{stations[s].lat, stations[s].lon};
      c.station_text = "test";
      c.dut1_s = i.dut1;
      const LiveState st = compute_live_state(i.at, make_plan(c), i.leap);
      const double el = st.here.el_rad * rad_to_deg;
      d_az[t] = std::remainder(st.here.az_rad * rad_to_deg - rows[row][5], 360.0) *
                std::cos(el * deg_to_rad);
      d_el[t] = el - rows[row][6];
    }
    for (std::size_t t = 0; t < anchor; ++t) {
      SCOPED_TRACE(testing::Message() << times[t] << " at " << stations[s].lat << ","
                                      << stations[s].lon);
      std::printf("%s at %g,%g: az x cos(el) %+.3f\", el %+.3f\" against 00:00:01\n", times[t],
                  stations[s].lat, stations[s].lon, (d_az[t] - d_az[anchor]) / arcsecond,
                  (d_el[t] - d_el[anchor]) / arcsecond);
      EXPECT_NEAR(d_az[t] - d_az[anchor], 0.0, arcsecond);
      EXPECT_NEAR(d_el[t] - d_el[anchor], 0.0, arcsecond);
    }
  }
}

}  // namespace
}  // namespace moontrack
