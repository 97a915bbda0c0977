// SPDX-License-Identifier: GPL-3.0-or-later
// When the kept events serve and when they are searched again: after each
// change the cache's events are those a fresh search finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/moon_event_cache.h"

namespace moontrack {
namespace {

constexpr double start = 1741987800.0;  // 2025-03-14T21:30:00Z

struct Inputs {
  double at = start;
  double lat_deg = 52.5, lon_deg = 13.4;
  bool dx = true;
  double dx_lon_deg = -75.0;
  double min_el_deg = 5.0;
  RefractionModel model = RefractionModel::radio;
  double dut1_s = 0.0;
};

// Kept events for `in`, after the cache has served `first`.
struct Case {
  const char* name;
  Inputs in;
  bool searched;  // a new search is due
};

MoonEvents kept(MoonEventCache& cache, const Inputs& in) {
  const EarthOrientation earth(in.at, in.dut1_s);
  const StationSite here = make_site(in.lat_deg * deg_to_rad, in.lon_deg * deg_to_rad, 0.0);
  const StationSite dx = make_site(40.5 * deg_to_rad, in.dx_lon_deg * deg_to_rad, 0.0);
  Refraction r;
  r.model = in.model;
  return cache.events(in.at, moon_in_terrestrial_frame(in.at, earth), earth, here,
                      in.dx ? &dx : nullptr, in.min_el_deg * deg_to_rad, r);
}

MoonEvents fresh(const Inputs& in) {
  MoonEventCache cache;
  return kept(cache, in);
}

Inputs with(Inputs in, void (*change)(Inputs&)) {
  change(in);
  return in;
}

TEST(MoonEventCache, searches_again_when_the_clock_or_an_input_says_so) {
  const Inputs first;
  const MoonEvents e = fresh(first);
  ASSERT_TRUE(e.rise && e.set && e.window_open && e.window_close);
  const double earliest = std::min({*e.rise, *e.set, *e.window_open, *e.window_close});
  const Case cases[] = {
      {"a second later", with(first, [](Inputs& i) { i.at += 1.0; }), false},
      {"an hour later", with(first, [](Inputs& i) { i.at += 3600.0; }), false},
      {"a second back", with(first, [](Inputs& i) { i.at -= 1.0; }), true},
      {"past the earliest event", Inputs{}, true},  // `at` set below
      {"another station", with(first, [](Inputs& i) { i.lat_deg = 48.0; }), true},
      {"another DX", with(first, [](Inputs& i) { i.dx_lon_deg = -80.0; }), true},
      {"no DX", with(first, [](Inputs& i) { i.dx = false; }), true},
      {"another minimum elevation", with(first, [](Inputs& i) { i.min_el_deg = 10.0; }), true},
      {"another refraction", with(first, [](Inputs& i) { i.model = RefractionModel::none; }), true},
      {"another UT1-UTC", with(first, [](Inputs& i) { i.dut1_s = 0.5; }), true},
  };
  for (Case k : cases) {
    SCOPED_TRACE(k.name);
    if (std::string(k.name) == "past the earliest event") k.in.at = earliest + 1.0;
    MoonEventCache cache;
    kept(cache, first);
    const MoonEvents got = kept(cache, k.in);
    EXPECT_EQ(cache.searches(), k.searched ? 2 : 1);
    const MoonEvents want = fresh(k.in);
    for (const auto& [g, w] : {std::pair{got.rise, want.rise}, std::pair{got.set, want.set},
                               std::pair{got.window_open, want.window_open},
                               std::pair{got.window_close, want.window_close}}) {
      ASSERT_EQ(g.has_value(), w.has_value());
      if (g) {
        EXPECT_NEAR(*g, *w, 1.0);
      }
    }
  }
}

// An event not found within the span may come within it from a later
// start: while one is unfound the kept search serves for an hour only.
TEST(MoonEventCache, keeps_an_unfound_event_searched_for_an_hour_at_most) {
  Inputs never;  // the Moon never 80 degrees up at both ends
  never.min_el_deg = 80.0;
  MoonEventCache cache;
  ASSERT_FALSE(kept(cache, never).window_open);
  kept(cache, with(never, [](Inputs& i) { i.at += 3599.0; }));
  EXPECT_EQ(cache.searches(), 1);
  kept(cache, with(never, [](Inputs& i) { i.at += 3601.0; }));
  EXPECT_EQ(cache.searches(), 2);
}

}  // namespace
}  // namespace moontrack
