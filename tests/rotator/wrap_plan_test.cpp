// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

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
  // 300 -> 60 through north on a plain 0..360 rotator: no turn fits.
  const WrapPlan plan = plan_pass(pass(300.0, 120.0, 120), {0.0, 360.0}, std::nullopt);
  EXPECT_FALSE(plan.fits);
  ASSERT_EQ(plan.path.size(), 121u);
  // The shift that keeps most of it inside: both halves are the same size,
  // either one will do, but the path itself stays continuous.
  for (std::size_t i = 1; i < plan.path.size(); ++i) {
    ASSERT_LT(std::fabs(plan.path[i].az_deg - plan.path[i - 1].az_deg), 10.0);
  }
  // 300 -> 30: most of the pass lies before north, so the plan starts at 300.
  const WrapPlan early = plan_pass(pass(300.0, 90.0, 90), {0.0, 360.0}, std::nullopt);
  EXPECT_FALSE(early.fits);
  EXPECT_DOUBLE_EQ(early.path.front().az_deg, 300.0);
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

TEST(WrapPlan, samples_a_pass_from_rise_to_set_with_both_ends) {
  const auto samples = sample_azimuths(1000.0, 1150.0, 60.0, [](double t) { return t / 10.0; });
  ASSERT_EQ(samples.size(), 4u);
  EXPECT_DOUBLE_EQ(samples[0].time_s, 1000.0);
  EXPECT_DOUBLE_EQ(samples[2].time_s, 1120.0);
  EXPECT_DOUBLE_EQ(samples[3].time_s, 1150.0);
  EXPECT_DOUBLE_EQ(samples[3].az_deg, 115.0);
  EXPECT_EQ(sample_azimuths(1000.0, 1000.0, 60.0, [](double) { return 1.0; }).size(), 1u);
  EXPECT_TRUE(sample_azimuths(1000.0, 900.0, 60.0, [](double) { return 1.0; }).empty());
}

}  // namespace
}  // namespace moontrack::rotator
