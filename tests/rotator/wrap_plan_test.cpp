// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rotator/bounded_call.h"
#include "rotator/wrap_plan.h"

namespace moontrack::rotator {
namespace {

// A pass sampled once a minute: the azimuth swings linearly from `from` to
// `to` degrees (the way it goes, across north when `to` < `from` + ...).
std::vector<AzimuthSample> pass(double from, double sweep, int minutes) {
  std::vector<AzimuthSample> samples;
  for (int m = 0; m <= minutes; ++m) {
    const double az = std::fmod(from + sweep * m / minutes + 720.0, 360.0);
    samples.push_back({60.0 * m, az});
  }
  return samples;
}

double lowest(const WrapPlan& plan) {
  double low = plan.path.front().az_deg;
  for (const auto& p : plan.path) low = std::min(low, p.az_deg);
  return low;
}

double highest(const WrapPlan& plan) {
  double high = plan.path.front().az_deg;
  for (const auto& p : plan.path) high = std::max(high, p.az_deg);
  return high;
}

TEST(WrapPlan, keeps_a_pass_across_north_inside_a_wide_range) {
  const struct {
    const char* name;
    double from;
    double sweep;
    AxisRange range;
    std::optional<double> current;
    double want_start;
  } cases[] = {
      // 300 -> 60 through north: on 0..450 only the turn 300..420 fits.
      {"0..450, eastward through north", 300.0, 120.0, {0.0, 450.0}, std::nullopt, 300.0},
      // 60 -> 300 westward through north: 60 .. -60 fits only as 420..300.
      {"0..450, westward through north", 60.0, -120.0, {0.0, 450.0}, std::nullopt, 420.0},
      // -180..450 (the dummy rotator): the turns -60..60 and 300..420 both
      // fit; the first keeps 120 degrees from either stop, the second 30.
      {"-180..450, widest margin", 300.0, 120.0, {-180.0, 450.0}, std::nullopt, -60.0},
      // On -180..540 both keep 120 degrees; the rotator's position decides.
      // ... and a rotator standing near 400 keeps the upper turn.
      {"-180..540, nearest the rotator", 300.0, 120.0, {-180.0, 540.0}, 400.0, 300.0},
      {"-180..540, nearest the rotator below", 300.0, 120.0, {-180.0, 540.0}, -90.0, -60.0},
      // A southern pass stays where it is on a plain rotator.
      {"0..360, through south", 100.0, 160.0, {0.0, 360.0}, std::nullopt, 100.0},
      // A south-centred rotator takes a northern pass without a stop in it.
      {"-180..180, through north", 300.0, 120.0, {-180.0, 180.0}, std::nullopt, -60.0},
  };
  for (const auto& c : cases) {
    const WrapPlan plan = plan_pass(pass(c.from, c.sweep, 240), c.range, c.current);
    ASSERT_TRUE(plan.fits) << c.name;
    EXPECT_DOUBLE_EQ(plan.path.front().az_deg, c.want_start) << c.name;
    EXPECT_GE(lowest(plan), c.range.min_deg) << c.name;
    EXPECT_LE(highest(plan), c.range.max_deg) << c.name;
    for (std::size_t i = 1; i < plan.path.size(); ++i) {
      ASSERT_LT(std::fabs(plan.path[i].az_deg - plan.path[i - 1].az_deg), 10.0) << c.name << " at " << i;
    }
  }
}

TEST(WrapPlan, a_pass_wider_than_the_range_unwinds_once) {
  // 300 -> 60 through north on a plain 0..360 rotator: no turn fits, and the
  // one way through is to unwind as the Moon crosses north, from the top of
  // the range to its foot.
  const WrapPlan plan = plan_pass(pass(300.0, 120.0, 120), {0.0, 360.0}, std::nullopt);
  EXPECT_FALSE(plan.fits);
  ASSERT_EQ(plan.path.size(), 121u);
  ASSERT_TRUE(plan.unwind_s);
  EXPECT_NEAR(*plan.unwind_s, 60.0 * 60, 60.0);
  int jumps = 0;
  for (std::size_t i = 0; i < plan.path.size(); ++i) {
    EXPECT_GE(plan.path[i].az_deg, 0.0) << i;
    EXPECT_LE(plan.path[i].az_deg, 360.0) << i;
    if (i > 0 && std::fabs(plan.path[i].az_deg - plan.path[i - 1].az_deg) > 10.0) {
      ++jumps;
      EXPECT_GT(plan.path[i - 1].az_deg, 350.0);
      EXPECT_LT(plan.path[i].az_deg, 10.0);
    }
  }
  EXPECT_EQ(jumps, 1);
  // A pass that fits whole never unwinds.
  EXPECT_FALSE(plan_pass(pass(300.0, 120.0, 120), {0.0, 450.0}, std::nullopt).unwind_s);
}

// A pass across north, westward from 60 to -60 over two hours, on a rotator
// turning 0..400: the upper turn holds it from 40 on, the lower up to 0, so
// it can unwind anywhere from minute 20 (azimuth 40) to minute 60 (north).
TEST(WrapPlan, unwinds_where_it_costs_least) {
  const struct {
    const char* name;
    int mutual_from, mutual_to;  // minutes with the DX station, inclusive (-1: none)
    std::size_t want_at;         // the first sample on the upper turn
  } cases[] = {
      {"at the lowest elevation it can", -1, -1, 20},
      {"outside the mutual window", 10, 25, 27},
      {"in the window when it covers every moment, still lowest", 0, 120, 20},
      {"outside a window late in the pass", 40, 120, 20},
  };
  for (const auto& c : cases) {
    auto samples = pass(60.0, -120.0, 120);
    for (std::size_t m = 0; m < samples.size(); ++m) {
      samples[m].el_deg = 50.0 * std::sin(M_PI * static_cast<double>(m) / 120.0);
      samples[m].mutual = static_cast<int>(m) >= c.mutual_from && static_cast<int>(m) <= c.mutual_to;
    }
    const WrapPlan plan = plan_pass(samples, {0.0, 400.0}, std::nullopt);
    EXPECT_FALSE(plan.fits) << c.name;
    ASSERT_TRUE(plan.unwind_s) << c.name;
    EXPECT_DOUBLE_EQ(*plan.unwind_s, 60.0 * (static_cast<double>(c.want_at) - 0.5)) << c.name;
    for (std::size_t m = 0; m < plan.path.size(); ++m) {
      // Before: the plain turn; from the unwind on, the upper one.
      const double want = m < c.want_at ? 60.0 - static_cast<double>(m) : 420.0 - static_cast<double>(m);
      ASSERT_NEAR(plan.path[m].az_deg, want, 1e-9) << c.name << " at minute " << m;
    }
  }
}

TEST(WrapPlan, gives_the_planned_azimuth_of_the_nearest_sample_within_the_pass) {
  const WrapPlan plan = plan_pass(pass(300.0, 120.0, 120), {0.0, 450.0}, std::nullopt);
  ASSERT_TRUE(plan.fits);
  // A sample's spacing beyond either end still belongs to the pass.
  EXPECT_DOUBLE_EQ(*planned_azimuth(plan, -59.0), 300.0);
  EXPECT_DOUBLE_EQ(*planned_azimuth(plan, 120 * 60.0 + 59.0), 420.0);
  EXPECT_FALSE(planned_azimuth(plan, -61.0));
  EXPECT_FALSE(planned_azimuth(plan, 121 * 60.0 + 1.0));
  EXPECT_DOUBLE_EQ(*planned_azimuth(plan, 0.0), 300.0);
  EXPECT_DOUBLE_EQ(*planned_azimuth(plan, 29.0), 300.0);
  EXPECT_DOUBLE_EQ(*planned_azimuth(plan, 31.0), 301.0);
  EXPECT_DOUBLE_EQ(*planned_azimuth(plan, 120 * 60.0), 420.0);
  EXPECT_FALSE(planned_azimuth(WrapPlan{}, 0.0));
}

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Ranges no rotator has (a daemon's max_az=1e30) are planned at once: the
// whole turns are counted, never walked one by one.
TEST(WrapPlan, plans_at_once_whatever_the_width_of_the_range) {
  const struct {
    const char* name;
    AxisRange range;
    std::optional<double> current;
    double want_start;  // NaN: any finite start
  } cases[] = {
      {"a range of 1e30 either way keeps the plain turn", {-1e30, 1e30}, std::nullopt, 300.0},
      {"a range of 1e15 either way, nearest the rotator", {-1e15, 1e15}, 100.0, -60.0},
      {"a range of 1e15 either way, rotator high", {-1e15, 1e15}, 400.0, 300.0},
      {"a range far out, narrow for its size", {1e30, 1e30 + 1e15}, std::nullopt, nan},
      {"a range far out and a rotator far away", {-1e18, -1e18 + 1e6}, 1e18, nan},
  };
  for (const auto& c : cases) {
    WrapPlan plan;
    ASSERT_TRUE(test::returns_within(std::chrono::milliseconds(2000),
                                     [&] { plan = plan_pass(pass(300.0, 120.0, 240), c.range, c.current); }))
        << c.name;
    ASSERT_TRUE(plan.fits) << c.name;
    ASSERT_EQ(plan.path.size(), 241u) << c.name;
    if (!std::isnan(c.want_start)) {
      EXPECT_DOUBLE_EQ(plan.path.front().az_deg, c.want_start) << c.name;
    }
    for (const auto& p : plan.path) ASSERT_TRUE(std::isfinite(p.az_deg)) << c.name;
  }

  // A pass wider than a narrow range far out, where turns are too large to
  // tell apart by adding one: the turns are counted as a whole number.
  WrapPlan wide;
  ASSERT_TRUE(test::returns_within(std::chrono::milliseconds(2000),
                                   [&] { wide = plan_pass(pass(300.0, 120.0, 120), {1e20, 1e20 + 50.0}, std::nullopt); }));
  EXPECT_EQ(wide.path.size(), 121u);
}

TEST(WrapPlan, numbers_that_are_not_finite_give_no_plan) {
  const auto good = pass(300.0, 120.0, 60);
  auto bad_azimuth = good;
  bad_azimuth[30].az_deg = nan;
  auto bad_time = good;
  bad_time[60].time_s = inf;
  const struct {
    const char* name;
    std::vector<AzimuthSample> samples;
    AxisRange range;
  } cases[] = {
      {"an infinite range", good, {-inf, inf}},
      {"a range from minus infinity", good, {-inf, 450.0}},
      {"a range ending in no number", good, {0.0, nan}},
      {"an inverted range", good, {450.0, 0.0}},
      {"an azimuth that is no number", bad_azimuth, {0.0, 450.0}},
      {"an infinite time", bad_time, {0.0, 450.0}},
  };
  for (const auto& c : cases) {
    WrapPlan plan;
    ASSERT_TRUE(test::returns_within(std::chrono::milliseconds(2000),
                                     [&] { plan = plan_pass(c.samples, c.range, std::nullopt); }))
        << c.name;
    EXPECT_FALSE(plan.fits) << c.name;
    EXPECT_TRUE(plan.path.empty()) << c.name;
  }
  // A rotator's position that is no number is no guide, not a fault.
  EXPECT_DOUBLE_EQ(plan_pass(good, {0.0, 450.0}, nan).path.front().az_deg, 300.0);
}

TEST(WrapPlan, samples_a_pass_from_rise_to_set_with_both_ends) {
  const auto samples = sample_azimuths(1000.0, 1150.0, 60.0, [](double t) { return t / 10.0; });
  ASSERT_EQ(samples.size(), 4u);
  EXPECT_DOUBLE_EQ(samples[0].time_s, 1000.0);
  EXPECT_DOUBLE_EQ(samples[2].time_s, 1120.0);
  EXPECT_DOUBLE_EQ(samples[3].time_s, 1150.0);
  EXPECT_DOUBLE_EQ(samples[3].az_deg, 115.0);
  EXPECT_EQ(sample_azimuths(1000.0, 1000.0, 60.0, [](double) { return 1.0; }).size(), 1u);
  EXPECT_TRUE(sample_azimuths(1000.0, 900.0, 60.0, [](double) { return 1.0; }).empty());
  // Times that would need more samples than a pass has, or no time at all.
  EXPECT_TRUE(sample_azimuths(0.0, 1e30, 60.0, [](double) { return 1.0; }).empty());
  EXPECT_TRUE(sample_azimuths(0.0, inf, 60.0, [](double) { return 1.0; }).empty());
  EXPECT_TRUE(sample_azimuths(nan, 60.0, 60.0, [](double) { return 1.0; }).empty());
}

}  // namespace
}  // namespace moontrack::rotator
