// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rotator/bounded_call.h"
#include "rotator/rotator_limits.h"

namespace moontrack::rotator {
namespace {

// Each axis is cut to the overlap of the model's range and the one asked for, the greater minimum
// and the lesser maximum: elevation 0..90 with 5..120 asked for gives 5..90.
TEST(RotatorLimits, narrows_the_model_limits_by_the_ranges_asked_for) {
  const RotatorLimits dummy{{-180.0, 450.0}, {0.0, 90.0}};
  const auto both = narrow_limits(dummy, AxisRange{0.0, 450.0}, AxisRange{5.0, 120.0});
  ASSERT_TRUE(both);
  EXPECT_DOUBLE_EQ(both->az.min_deg, 0.0);
  EXPECT_DOUBLE_EQ(both->az.max_deg, 450.0);
  EXPECT_DOUBLE_EQ(both->el.min_deg, 5.0);
  EXPECT_DOUBLE_EQ(both->el.max_deg, 90.0);  // not widened beyond the model

  // An axis with no range asked for keeps the model's own limits.
  const auto none = narrow_limits(dummy, std::nullopt, std::nullopt);
  ASSERT_TRUE(none);
  EXPECT_DOUBLE_EQ(none->az.min_deg, -180.0);

  // Ranges that do not overlap give no result at all, even when just one axis is at fault: 500
  // lies past 450, and 95 past 90.
  EXPECT_FALSE(narrow_limits(dummy, AxisRange{500.0, 600.0}, std::nullopt));
  EXPECT_FALSE(narrow_limits(dummy, std::nullopt, AxisRange{95.0, 120.0}));
}

// The GS-232 controllers' driver reports -180 as its least azimuth but sends
// -10 as 350: of its range only 0 on is the controller's own.
TEST(RotatorLimits, an_aliased_azimuth_range_keeps_only_what_the_controller_turns) {
  const struct {
    int model;
    bool aliased;
  } models[] = {{1, false}, {2, false}, {601, true}, {603, true}, {604, true}, {611, true}, {901, false}};
  for (const auto& m : models) EXPECT_EQ(aliases_negative_azimuth(m.model), m.aliased) << m.model;

  // A range across zero loses its negative part, because those bearings are reached as 180..360,
  // which the rest of the range covers. A range wholly below zero has no such rest, so both ends
  // move up a turn: -90 + 360 = 270 and -10 + 360 = 350.
  const struct {
    AxisRange reported, physical;
  } ranges[] = {
      {{-180.0, 450.0}, {0.0, 450.0}},
      {{-180.0, 360.0}, {0.0, 360.0}},
      {{0.0, 450.0}, {0.0, 450.0}},      // nothing aliased
      {{10.0, 350.0}, {10.0, 350.0}},    // narrowed by the model's settings
      {{-90.0, -10.0}, {270.0, 350.0}},  // wholly below north: sent as 270..350
  };
  for (const auto& r : ranges) {
    const AxisRange got = unaliased_azimuth_range(r.reported);
    EXPECT_DOUBLE_EQ(got.min_deg, r.physical.min_deg) << r.reported.min_deg << ".." << r.reported.max_deg;
    EXPECT_DOUBLE_EQ(got.max_deg, r.physical.max_deg) << r.reported.min_deg << ".." << r.reported.max_deg;
  }
}

// The answer is the same bearing plus or minus whole turns, kept inside the range with both stops
// included. When no turn fits, the stop nearer around the circle is taken: 10 in 90..270 is 80
// from one stop and 100 from the other, so 90.
TEST(RotatorLimits, represents_an_azimuth_in_the_turn_that_suits) {
  const struct {
    const char* name;
    // May lie in any turn, as only the bearing counts: -330 is taken as 30, and 450 without an
    // anchor comes back as 90 although 450 is in range.
    double az;
    AxisRange range;
    // The azimuth to stay close to, which chooses among the turns that fit. With 355, bearing 30
    // becomes 390, which is 35 away, rather than 30, which is 325 away.
    std::optional<double> anchor;
    double want;
  } cases[] = {
      {"plain rotator, plain azimuth", 123.0, {0.0, 360.0}, std::nullopt, 123.0},
      {"south-centred rotator takes the negative turn", 300.0, {-180.0, 180.0}, std::nullopt, -60.0},
      {"without an anchor the plain turn where it is in range", 30.0, {0.0, 450.0}, std::nullopt, 30.0},
      {"near an anchor past north the second turn", 30.0, {0.0, 450.0}, 355.0, 390.0},
      {"near an anchor before north the first turn", 30.0, {0.0, 450.0}, 60.0, 30.0},
      {"an azimuth of any turn is folded", -330.0, {0.0, 450.0}, 400.0, 390.0},
      {"only one turn in range despite the anchor", 100.0, {0.0, 450.0}, 400.0, 100.0},
      {"wide rotator, anchor below zero", 350.0, {-180.0, 540.0}, -20.0, -10.0},
      {"wide rotator, anchor high", 350.0, {-180.0, 540.0}, 500.0, 350.0},
      {"outside a narrow range: the nearer stop", 10.0, {90.0, 270.0}, std::nullopt, 90.0},
      {"outside a narrow range across north: the nearer stop", 350.0, {90.0, 270.0}, 200.0, 270.0},
      {"at the stop exactly", 450.0, {0.0, 450.0}, std::nullopt, 90.0},
      {"at the stop exactly near an anchor", 90.0, {0.0, 450.0}, 440.0, 450.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(represent_azimuth(c.az, c.range, c.anchor), c.want) << c.name;
  }
}

// Elevation has no second turn to choose, so a value outside the range goes to the end it passed.
TEST(RotatorLimits, clamps_the_elevation_into_range) {
  EXPECT_DOUBLE_EQ(clamp_elevation(-2.0, {0.0, 90.0}), 0.0);
  EXPECT_DOUBLE_EQ(clamp_elevation(45.0, {0.0, 90.0}), 45.0);
  EXPECT_DOUBLE_EQ(clamp_elevation(88.0, {5.0, 80.0}), 80.0);
}

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Each end is pulled back on its own, so -180 to 1e30 keeps its -180. An infinite end counts as
// too far, not as an unreadable number.
TEST(RotatorLimits, a_device_limit_beyond_any_rotator_is_clamped_and_said) {
  const struct {
    const char* name;
    RotatorLimits reported;
    RotatorLimits want;
    const char* warning;  // a part of it; empty: no warning
  } cases[] = {
      {"the dummy's own limits pass unchanged", {{-180.0, 450.0}, {0.0, 90.0}}, {{-180.0, 450.0}, {0.0, 90.0}}, ""},
      {"the physical ends themselves pass", {{-360.0, 720.0}, {-90.0, 180.0}}, {{-360.0, 720.0}, {-90.0, 180.0}}, ""},
      {"an azimuth-only rotator keeps its one elevation", {{0.0, 360.0}, {0.0, 0.0}}, {{0.0, 360.0}, {0.0, 0.0}}, ""},
      {"a huge maximum azimuth", {{-180.0, 1e30}, {0.0, 90.0}}, {{-180.0, 720.0}, {0.0, 90.0}},
       "azimuth limits -180 to 1e+30 degrees, using -180 to 720"},
      {"an infinite azimuth range", {{-inf, inf}, {0.0, 90.0}}, {{-360.0, 720.0}, {0.0, 90.0}},
       "azimuth limits -inf to inf degrees, using -360 to 720"},
      {"an elevation over the top", {{0.0, 360.0}, {-1e9, 1e9}}, {{0.0, 360.0}, {-90.0, 180.0}},
       "elevation limits -1e+09 to 1e+09 degrees, using -90 to 180"},
  };
  for (const auto& c : cases) {
    const auto checked = check_device_limits(c.reported);
    // gtest evaluates the streamed text only on failure, so the fault is not asked of a result
    // that holds limits.
    ASSERT_TRUE(checked) << c.name << ": " << checked.fault().text;
    EXPECT_EQ(checked->limits.az.min_deg, c.want.az.min_deg) << c.name;
    EXPECT_EQ(checked->limits.az.max_deg, c.want.az.max_deg) << c.name;
    EXPECT_EQ(checked->limits.el.min_deg, c.want.el.min_deg) << c.name;
    EXPECT_EQ(checked->limits.el.max_deg, c.want.el.max_deg) << c.name;
    // An empty text needs its own branch: find("") succeeds in any string, so the check below
    // would let a needless warning pass.
    if (*c.warning == '\0') {
      EXPECT_EQ(checked->warning, "") << c.name;
    } else {
      EXPECT_NE(checked->warning.find(c.warning), std::string::npos) << c.name << ": " << checked->warning;
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // check.
      EXPECT_EQ(checked->warning.rfind("rotator reports ", 0), 0u) << checked->warning;
    }
  }
}

// Clamping serves only where some of the range remains. 1e30 to 2e30 would shrink to the single
// point 720, so it is refused, as are reversed ends and ends that are not numbers.
TEST(RotatorLimits, device_limits_that_are_no_range_are_refused) {
  const struct {
    const char* name;
    RotatorLimits reported;
    const char* why;
  } cases[] = {
      {"a minimum azimuth that is not a number", {{nan, 450.0}, {0.0, 90.0}},
       "it reports azimuth limits nan to 450 degrees, which are not numbers"},
      {"a maximum elevation that is not a number", {{0.0, 450.0}, {0.0, nan}}, "elevation limits 0 to nan degrees"},
      {"the least above the greatest", {{450.0, -180.0}, {0.0, 90.0}}, "the least above the greatest"},
      {"a range wholly beyond three turns", {{1e30, 2e30}, {0.0, 90.0}},
       "azimuth limits 1e+30 to 2e+30 degrees, outside any rotator's -360 to 720"},
      {"an elevation range wholly below the nadir", {{0.0, 360.0}, {-inf, -100.0}}, "outside any rotator's -90 to 180"},
  };
  for (const auto& c : cases) {
    const auto checked = check_device_limits(c.reported);
    ASSERT_FALSE(checked) << c.name;
    EXPECT_EQ(checked.fault().kind, FaultKind::device) << c.name;
    EXPECT_NE(checked.fault().text.find(c.why), std::string::npos) << c.name << ": " << checked.fault().text;
  }
}

// Stepping turn by turn would not end here: at 1e30 neighbouring doubles lie far more than 360
// apart, so adding a turn changes nothing. Hence the time limit.
TEST(RotatorLimits, represents_an_azimuth_at_once_in_a_range_of_any_width) {
  double huge = 0.0;
  double anchored = 0.0;
  double beyond = 0.0;
  double endless = 0.0;
  // The results are read only after the call has returned, so a timeout must end the test here.
  ASSERT_TRUE(test::returns_within(std::chrono::milliseconds(2000), [&] {
    huge = represent_azimuth(30.0, {-1e30, 1e30}, std::nullopt);
    anchored = represent_azimuth(30.0, {-1e12, 1e12}, 725.0);
    beyond = represent_azimuth(30.0, {0.0, 1e12}, 1e13);
    endless = represent_azimuth(30.0, {-inf, inf}, 400.0);
  }));
  EXPECT_DOUBLE_EQ(huge, 30.0);       // the plain turn is in range
  // 30 + 2 * 360 = 750 is 25 from the anchor 725, while 390 is 335 away.
  EXPECT_DOUBLE_EQ(anchored, 750.0);  // the turn nearest the anchor
  // Turns are 360 apart, so exactly one lies within the last 360 degrees below the top, and these
  // two bounds identify it.
  EXPECT_GT(beyond, 1e12 - 360.0);    // the highest turn, nearest an anchor above the range
  EXPECT_LE(beyond, 1e12);
  EXPECT_TRUE(std::isnan(endless));  // no finite answer: never sent
  EXPECT_TRUE(std::isnan(represent_azimuth(nan, {0.0, 360.0}, std::nullopt)));
  EXPECT_DOUBLE_EQ(represent_azimuth(30.0, {0.0, 450.0}, nan), 30.0);  // an anchor that is no number is none
}

}  // namespace
}  // namespace moontrack::rotator
