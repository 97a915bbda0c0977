// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's mutual windows against an independent ephemeris (PyEphem,
// through tools/live_reference.py): both stations' elevations above their
// limits found on a one-minute grid and bisected, for five pairs over 30
// days, and once with a horizon profile at home. Every opening and closing
// within 30 s, none missing or extra. The reference turns each refracted
// limit into a geometric one with the published radio bending formula, as
// the program's refraction does below 10 degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ephemeris/reference_ephemeris.h"
#include "plan/plan_windows.h"

namespace moontrack::plan {
namespace {

constexpr double start_ut = 1804204800.0;  // 2027-03-03T00:00:00 UT
constexpr int plan_days = 30;
constexpr double tolerance_s = 30.0;

struct Pair {
  const char* what;
  PlanStation home;
  PlanStation dx;
};

const std::vector<Pair>& pairs() {
  static const std::vector<Pair> p = {
      {"mid latitudes, east-west", {"H1", 52.5, 13.4, 50.0, 5.0, ""},
       {"D1", 40.5, -75.0, 0.0, 3.0, ""}},
      {"north-south", {"H2", 48.0, 11.0, 500.0, 2.0, ""}, {"D2", -26.0, 28.0, 1500.0, 5.0, ""}},
      {"high latitude", {"H3", 69.6, 18.9, 10.0, 0.0, ""}, {"D3", 60.2, 24.9, 0.0, 3.0, ""}},
      {"southern hemisphere", {"H4", -33.9, 151.2, 50.0, 5.0, ""},
       {"D4", -34.6, -58.4, 20.0, 4.0, ""}},
      {"long path, near antipodes", {"H5", 51.5, -0.1, 20.0, 2.0, ""},
       {"D5", -36.8, 174.8, 50.0, 1.0, ""}},
  };
  return p;
}

std::string station_argument(const PlanStation& s) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.4f,%.4f,%.1f,%.3f", s.lat_deg, s.lon_deg, s.height_m,
                s.min_el_deg);
  return buf;
}

// The reference's windows for `pairs`, by pair; the delta T at the start.
struct Reference {
  bool missing = false;
  double delta_t = 0.0;
  std::vector<std::vector<std::vector<double>>> by_pair;
};

Reference reference_windows(const std::vector<Pair>& list, const HorizonProfile& horizon) {
  std::string args = "windows " + std::to_string(start_ut) + " " + std::to_string(plan_days);
  for (const Pair& p : list) args += " " + station_argument(p.home) + "/" + station_argument(p.dx);
  if (!horizon.empty()) {
    args += " --horizon ";
    for (std::size_t i = 0; i < horizon.size(); ++i) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "%s%.3f:%.3f", i ? "," : "", horizon[i].az_deg,
                    horizon[i].el_deg);
      args += buf;
    }
  }
  Reference r;
  const auto rows = test::reference_rows(args, r.missing);
  r.by_pair.resize(list.size());
  if (r.missing || rows.empty()) return r;
  r.delta_t = rows.front().at(0);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    r.by_pair.at(static_cast<std::size_t>(rows[i].at(0))).push_back(rows[i]);
  }
  return r;
}

Plan plan_for(const Pair& pair, const test::SameScales& scales, const HorizonProfile& horizon) {
  PlanRequest r;
  r.from_s = scales.utc;
  r.days = plan_days;
  r.dut1_s = scales.dut1;
  r.home = pair.home;
  r.horizon = horizon;
  r.dx = {pair.dx};
  return plan_windows(r);
}

// Compares one pair's windows (ours moved onto UT) with the reference's.
void expect_same_windows(const Pair& pair, const std::vector<Window>& ours, double dut1,
                         const std::vector<std::vector<double>>& theirs) {
  SCOPED_TRACE(pair.what);
  EXPECT_EQ(ours.size(), theirs.size()) << "windows found: ours against the reference's";
  test::ErrorStats opens, closes;
  for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
    const Window& w = ours[i];
    const std::vector<double>& r = theirs[i];
    SCOPED_TRACE(testing::Message() << "window " << i << " opening at " << r[1] << " UT");
    EXPECT_EQ(w.open_before_start, r[3] != 0.0);
    EXPECT_EQ(w.close_after_end, r[4] != 0.0);
    const double d_open = w.open_s + dut1 - r[1];
    const double d_close = w.close_s + dut1 - r[2];
    EXPECT_LT(std::abs(d_open), tolerance_s);
    EXPECT_LT(std::abs(d_close), tolerance_s);
    if (!w.open_before_start) opens.add(d_open);
    if (!w.close_after_end) closes.add(d_close);
  }
  std::printf("  %-28s %2zu windows  open RMS %5.2f s max %5.2f s  close RMS %5.2f s max %5.2f s\n",
              pair.what, ours.size(), opens.rms(), opens.max_abs, closes.rms(), closes.max_abs);
}

TEST(PlanReference, windows_of_five_pairs_over_30_days_match_an_independent_ephemeris) {
  const Reference ref = reference_windows(pairs(), {});
  if (ref.missing) GTEST_SKIP() << test::missing_reference;
  ASSERT_GT(ref.delta_t, 0.0) << "no reference output";
  const test::SameScales scales = test::same_scales(start_ut, ref.delta_t);
  std::printf("windows against the reference, 30 days from 2027-03-03:\n");
  for (std::size_t k = 0; k < pairs().size(); ++k) {
    const Plan plan = plan_for(pairs()[k], scales, {});
    ASSERT_EQ(plan.dx.size(), 1u);
    EXPECT_GT(ref.by_pair[k].size(), 0u) << pairs()[k].what << ": the reference found no window";
    expect_same_windows(pairs()[k], plan.dx[0].windows, scales.dut1, ref.by_pair[k]);
  }
}

TEST(PlanReference, a_horizon_profile_moves_the_windows_as_the_reference_says) {
  // Trees in the east-north-east and buildings in the west, up to 9
  // degrees: the Moon rises later and sets earlier behind them.
  const HorizonProfile horizon = {{20.0, 3.0}, {70.0, 9.0}, {110.0, 4.0}, {180.0, 1.0},
                                  {250.0, 7.5}, {300.0, 6.0}};
  const std::vector<Pair> list = {pairs()[0], pairs()[1]};
  const Reference ref = reference_windows(list, horizon);
  if (ref.missing) GTEST_SKIP() << test::missing_reference;
  ASSERT_GT(ref.delta_t, 0.0) << "no reference output";
  const test::SameScales scales = test::same_scales(start_ut, ref.delta_t);
  std::printf("windows with a horizon profile at home against the reference:\n");
  for (std::size_t k = 0; k < list.size(); ++k) {
    const Plan plan = plan_for(list[k], scales, horizon);
    const Plan open_sky = plan_for(list[k], scales, {});
    expect_same_windows(list[k], plan.dx[0].windows, scales.dut1, ref.by_pair[k]);
    // The profile has to matter: some window's edge moves by minutes.
    double moved = 0.0;
    int edges_moved = 0;
    for (const Window& w : plan.dx[0].windows) {
      for (const Window& o : open_sky.dx[0].windows) {
        if (o.open_s < w.close_s && w.open_s < o.close_s) {
          moved = std::max({moved, w.open_s - o.open_s, o.close_s - w.close_s});
          edges_moved += (w.open_s - o.open_s > 1.0) + (o.close_s - w.close_s > 1.0);
        }
      }
    }
    std::printf("  %-28s %d edges moved by the profile, the most by %.0f s\n", list[k].what,
                edges_moved, moved);
    EXPECT_GT(moved, 600.0) << list[k].what << ": the profile moved no window by ten minutes";
  }
}

}  // namespace
}  // namespace moontrack::plan
