// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "rotator/fake_exit_clock.h"
#include "rotator/fake_rotator.h"
#include "rotator/tracker.h"

namespace moontrack::rotator {
namespace {

using test::FakeExitClock;
using test::FakeRotator;

constexpr double t0 = 1797832800.0;  // 2026-12-21 06:00:00 UTC

bool told(const std::vector<TrackerEvent>& events, std::string_view part) {
  return std::any_of(events.begin(), events.end(),
                     [&](const TrackerEvent& e) { return e.text.find(part) != std::string::npos; });
}

TEST(Tracker, pauses_between_reopens_double_up_to_thirty_seconds) {
  const double want[] = {1, 2, 4, 8, 16, 30, 30, 30};
  for (int failures = 0; failures < 8; ++failures) {
    EXPECT_DOUBLE_EQ(reopen_pause_s(failures), want[failures]) << failures << " failures";
  }
  EXPECT_DOUBLE_EQ(reopen_pause_s(1000), 30.0);
}

TEST(Tracker, start_reports_why_the_rotator_cannot_be_opened) {
  FakeRotator fake;
  fake.reachable = false;
  Tracker tracker(fake, {});
  EXPECT_EQ(tracker.start(), Fault::device("IO error", test::fake_io_error_code));
  EXPECT_FALSE(tracker.status().connected);

  FakeRotator narrow;
  PointingSettings outside;
  outside.el_range = AxisRange{95.0, 120.0};
  Tracker refused(narrow, outside);
  const auto fault = refused.start();
  ASSERT_TRUE(fault);
  EXPECT_NE(fault->text.find("leave no position"), std::string::npos) << fault->text;
  EXPECT_FALSE(narrow.is_open);
}

// A daemon reporting max_az=1e30: the rotator is driven within three turns,
// and the operator is told once, at the first update.
TEST(Tracker, limits_beyond_any_rotator_are_clamped_and_told_once) {
  FakeRotator fake;
  fake.model_limits = {{-std::numeric_limits<double>::infinity(), 1e30}, {0.0, 90.0}};
  Tracker tracker(fake, {});
  ASSERT_FALSE(tracker.start());
  EXPECT_DOUBLE_EQ(tracker.limits().az.min_deg, -360.0);
  EXPECT_DOUBLE_EQ(tracker.limits().az.max_deg, 720.0);
  tracker.update(t0, {120.0, 30.0});
  const auto events = tracker.take_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].time_s, t0);
  EXPECT_EQ(events[0].text, "rotator reports azimuth limits -inf to 1e+30 degrees, using -360 to 720");
  ASSERT_EQ(fake.commands.size(), 1u);
  EXPECT_DOUBLE_EQ(fake.commands[0].az_deg, 120.0);
  tracker.update(t0 + 1.0, {130.0, 30.0});
  EXPECT_TRUE(tracker.take_events().empty());
}

// min_az=nan given to the model, or a reading that is no position: nothing
// is ever sent, and the rotator is refused at the start.
TEST(Tracker, limits_or_a_reading_that_are_no_numbers_refuse_the_rotator) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  FakeRotator bad_limits;
  bad_limits.model_limits = {{nan, 450.0}, {0.0, 90.0}};
  Tracker refused(bad_limits, {});
  const auto fault = refused.start();
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->text, "it reports azimuth limits nan to 450 degrees, which are not numbers");
  EXPECT_FALSE(bad_limits.is_open);

  FakeRotator bad_reading;
  bad_reading.position = {nan, 10.0};
  Tracker unread(bad_reading, {});
  const auto no_position = unread.start();
  ASSERT_TRUE(no_position);
  EXPECT_NE(no_position->text.find("it reads azimuth nan"), std::string::npos) << no_position->text;
  EXPECT_FALSE(bad_reading.is_open);

  // Read as no position later in the run: the rotator is lost, not commanded.
  FakeRotator later;
  Tracker tracker(later, {});
  ASSERT_FALSE(tracker.start());
  later.position = {100.0, nan};
  tracker.update(t0, {120.0, 30.0});
  EXPECT_FALSE(tracker.status().connected);
  EXPECT_TRUE(later.commands.empty());
  EXPECT_TRUE(told(tracker.take_events(), "which is no position"));
}

TEST(Tracker, a_lost_rotator_is_reopened_with_growing_pauses_and_tracking_resumes) {
  FakeRotator fake;
  Tracker tracker(fake, {});
  ASSERT_FALSE(tracker.start());
  const AzEl moon{120.0, 30.0};
  tracker.update(t0, moon);
  ASSERT_EQ(fake.commands.size(), 1u);

  fake.answering = false;
  fake.reachable = false;
  tracker.update(t0 + 1.0, moon);
  EXPECT_FALSE(tracker.status().connected);
  // The fault is kept whole, the device's code with it.
  EXPECT_EQ(tracker.status().fault, Fault::device("IO error", test::fake_io_error_code));
  EXPECT_FALSE(fake.is_open);
  const auto lost = tracker.take_events();
  EXPECT_TRUE(told(lost, "lost: IO error; reopening in 1 s"));

  // Updates every quarter second for two minutes; the attempts to reopen
  // come 1, 2, 4, 8, 16, 30 and 30 s apart, nothing else touches the rotator.
  std::vector<double> attempts;
  for (double t = t0 + 1.25; t <= t0 + 121.0; t += 0.25) {
    const int before = fake.opens;
    tracker.update(t, moon);
    if (fake.opens != before) attempts.push_back(t - (t0 + 1.0));
  }
  const std::vector<double> want{1, 3, 7, 15, 31, 61, 91};
  EXPECT_EQ(attempts, want);
  EXPECT_TRUE(tracker.take_events().empty());

  fake.reachable = true;
  fake.answering = true;
  tracker.update(t0 + 122.0, moon);  // the attempt due 121 s after the loss
  EXPECT_TRUE(tracker.status().connected);
  EXPECT_TRUE(told(tracker.take_events(), "reopened"));
  // The command is sent again to the reopened rotator, unchanged target or not.
  EXPECT_EQ(fake.commands.size(), 2u);
}

TEST(Tracker, a_failed_command_counts_as_a_lost_rotator) {
  FakeRotator fake;
  Tracker tracker(fake, {});
  ASSERT_FALSE(tracker.start());
  tracker.update(t0, {120.0, 30.0});
  fake.answering = false;
  tracker.update(t0 + 10.0, {130.0, 30.0});
  EXPECT_FALSE(tracker.status().connected);
}

TEST(Tracker, warns_once_when_the_rotator_does_not_move_toward_its_command) {
  FakeRotator fake;
  fake.rate_deg_per_s = 0.0;
  PointingSettings settings;
  settings.stall_seconds = 30.0;
  Tracker tracker(fake, settings);
  ASSERT_FALSE(tracker.start());
  const AzEl moon{120.0, 30.0};
  for (int s = 0; s < 30; ++s) {
    tracker.update(t0 + s, moon);
    fake.advance(1.0);
  }
  EXPECT_FALSE(tracker.status().stalled);
  EXPECT_TRUE(tracker.take_events().empty());
  tracker.update(t0 + 30.0, moon);
  EXPECT_TRUE(tracker.status().stalled);
  const auto events = tracker.take_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "rotator has not moved toward 120.0,30.0 for 30 s (it reads 0.0,0.0)");
  tracker.update(t0 + 31.0, moon);
  EXPECT_TRUE(tracker.take_events().empty());

  fake.rate_deg_per_s = 6.0;
  fake.advance(1.0);
  tracker.update(t0 + 32.0, moon);
  EXPECT_FALSE(tracker.status().stalled);
  EXPECT_TRUE(told(tracker.take_events(), "moving again"));
}

TEST(Tracker, motion_and_pauses_go_by_the_rotators_time_in_a_rehearsal) {
  // The clock runs 1000 times as fast as the rotator's time.
  FakeRotator fake;
  fake.rate_deg_per_s = 1.0;
  Tracker tracker(fake, {});
  ASSERT_FALSE(tracker.start());
  for (int i = 0; i < 100; ++i) {  // 10 s of the rotator's time, 10000 s of the clock's
    tracker.update(t0 + 100.0 * i, 0.1 * i, {90.0, 0.0});
    fake.advance(0.1);
  }
  EXPECT_FALSE(tracker.status().stalled);
  EXPECT_TRUE(tracker.take_events().empty());

  fake.answering = false;
  fake.reachable = false;
  tracker.update(t0 + 10000.0, 10.0, {90.0, 0.0});
  ASSERT_FALSE(tracker.status().connected);
  const int opens = fake.opens;
  tracker.update(t0 + 11000.0, 10.9, {90.0, 0.0});  // 1000 s on the clock, 0.9 s for the rotator
  EXPECT_EQ(fake.opens, opens);
  tracker.update(t0 + 11100.0, 11.0, {90.0, 0.0});
  EXPECT_EQ(fake.opens, opens + 1);
  EXPECT_DOUBLE_EQ(tracker.status().retry_pause_s, 2.0);
}

TEST(Tracker, a_slow_rotator_on_a_long_way_is_no_stall) {
  FakeRotator fake;
  fake.rate_deg_per_s = 0.5;
  Tracker tracker(fake, {});
  ASSERT_FALSE(tracker.start());
  for (int s = 0; s < 200; ++s) {
    tracker.update(t0 + s, {90.0, 0.0});
    fake.advance(1.0);
  }
  EXPECT_FALSE(tracker.status().stalled);
  EXPECT_TRUE(tracker.take_events().empty());
}

TEST(Tracker, stops_and_closes_at_the_end) {
  FakeRotator fake;
  Tracker tracker(fake, {});
  ASSERT_FALSE(tracker.start());
  tracker.update(t0, {120.0, 30.0});
  fake.calls.clear();
  FakeExitClock exit{fake};
  tracker.finish(exit.clock());
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"stop", "close"}));
}

TEST(Tracker, parks_on_exit_before_stopping) {
  FakeRotator fake;
  PointingSettings settings;
  settings.park = AzEl{180.0, 0.0};
  settings.park_on_exit = true;
  Tracker tracker(fake, settings);
  ASSERT_FALSE(tracker.start());
  fake.position = {120.0, 30.0};
  tracker.update(t0, {120.0, 30.0});
  FakeExitClock exit{fake};
  tracker.finish(exit.clock());
  ASSERT_FALSE(fake.commands.empty());
  EXPECT_DOUBLE_EQ(fake.commands.back().az_deg, 180.0);
  EXPECT_NEAR(fake.position.az_deg, 180.0, 1.0);
  EXPECT_NEAR(fake.position.el_deg, 0.0, 1.0);
  EXPECT_GE(exit.now_s, 9.5);  // 60 degrees at 6 a second
  EXPECT_EQ(fake.stops, 1);
  EXPECT_FALSE(fake.is_open);
}

TEST(Tracker, gives_up_parking_a_rotator_that_does_not_move_and_still_stops) {
  FakeRotator fake;
  fake.rate_deg_per_s = 0.0;
  PointingSettings settings;
  settings.park = AzEl{180.0, 0.0};
  settings.park_on_exit = true;
  settings.stall_seconds = 5.0;
  Tracker tracker(fake, settings);
  ASSERT_FALSE(tracker.start());
  FakeExitClock exit{fake};
  tracker.finish(exit.clock());
  EXPECT_NEAR(exit.now_s, 5.0, 0.5);
  EXPECT_TRUE(told(tracker.take_events(), "not parked"));
  EXPECT_EQ(fake.stops, 1);
}

// Parking ends in a bounded time whatever the rotator reads: a reading far
// beyond any rotator's range (which would otherwise come nearer for ever, and
// is no feedback: the stall time ends it), and a rotator that goes on
// creeping nearer.
TEST(Tracker, parking_ends_in_bounded_time_whatever_the_rotator_reads) {
  const struct {
    const char* name;
    AzEl from;
    double rate;
    const char* told_part;
    double most_s;
  } cases[] = {
      {"a reading of 1e30", {1e30, 0.0}, 1e28, "outside -360..720, and has not read 180.0,0.0 for 30 s", 30.5},
      {"a reading just past the stops", {735.0, 0.0}, 0.0,
       "not parked: it reads 735.0,0.0, azimuth 735 outside -360..720", 30.5},
      {"a creeping rotator", {-180.0, 0.0}, 0.25, "still not at 180.0,0.0 after 900 s", 901.0},
  };
  for (const auto& c : cases) {
    FakeRotator fake;
    fake.model_limits = {{-360.0, 720.0}, {0.0, 90.0}};
    PointingSettings settings;
    settings.park = AzEl{180.0, 0.0};
    settings.park_on_exit = true;
    Tracker tracker(fake, settings);
    ASSERT_FALSE(tracker.start()) << c.name;
    fake.position = c.from;
    fake.rate_deg_per_s = c.rate;
    FakeExitClock exit{fake};
    tracker.finish(exit.clock());
    EXPECT_LE(exit.now_s, c.most_s) << c.name;
    EXPECT_TRUE(told(tracker.take_events(), c.told_part)) << c.name;
    EXPECT_EQ(fake.stops, 1) << c.name;
  }
}

TEST(Tracker, a_lost_rotator_is_left_alone_at_the_end) {
  FakeRotator fake;
  Tracker tracker(fake, {});
  ASSERT_FALSE(tracker.start());
  fake.answering = false;
  tracker.update(t0, {120.0, 30.0});
  fake.calls.clear();
  FakeExitClock exit{fake};
  tracker.finish(exit.clock());
  EXPECT_TRUE(fake.calls.empty());
}

// A whole pass, one update a second, across north on a 0..450 rotator with
// the move window 50-59 and a step of 1 degree: the Moon rises at 300,
// passes north and sets at 60, then the rotator parks.
TEST(Tracker, a_pass_across_north_keeps_every_rule) {
  FakeRotator fake;
  PointingSettings settings;
  settings.move_windows = {MoveWindow{50, 59}};
  settings.step_deg = 1.0;
  settings.az_range = AxisRange{0.0, 450.0};
  settings.el_range = AxisRange{0.0, 85.0};
  settings.park = AzEl{180.0, 0.0};
  settings.min_el_deg = 0.0;
  Tracker tracker(fake, settings);
  ASSERT_FALSE(tracker.start());
  fake.position = {180.0, 0.0};

  // Azimuth 300 -> 420 (mod 360) over four hours; elevation a half sine
  // reaching 88 degrees, above the rotator's 85.
  const double pass_s = 4 * 3600.0;
  auto moon_at = [&](double t) {
    const double f = (t - t0) / pass_s;
    return AzEl{std::fmod(300.0 + 120.0 * f, 360.0), 88.0 * std::sin(M_PI * f)};
  };
  std::vector<AzimuthSample> samples;
  for (double t = t0; t <= t0 + pass_s; t += 60.0) samples.push_back({t, moon_at(t).az_deg});
  tracker.update(t0 - 1.0, {300.0, -0.1});  // the reading before the plan
  tracker.plan(samples);
  ASSERT_TRUE(tracker.current_plan().fits);

  struct Sent {
    double t;
    AzEl at;
  };
  std::vector<Sent> sent;
  for (double t = t0; t <= t0 + pass_s + 600.0; t += 1.0) {
    const std::size_t before = fake.commands.size();
    tracker.update(t, t <= t0 + pass_s ? moon_at(t) : AzEl{60.0, -1.0});
    if (fake.commands.size() != before) sent.push_back({t, fake.commands.back()});
    fake.advance(1.0);
  }
  ASSERT_GT(sent.size(), 100u);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const auto& s = sent[i];
    EXPECT_TRUE(in_move_window(s.t, settings.move_windows)) << "command at " << s.t - t0;
    EXPECT_GE(s.at.az_deg, 0.0);
    EXPECT_LE(s.at.az_deg, 450.0);
    EXPECT_GE(s.at.el_deg, 0.0);
    EXPECT_LE(s.at.el_deg, 85.0);
    if (i > 0 && s.at.az_deg != 180.0) {
      const auto& p = sent[i - 1].at;
      EXPECT_TRUE(std::fabs(s.at.az_deg - p.az_deg) > 1.0 || std::fabs(s.at.el_deg - p.el_deg) > 1.0)
          << "command at " << s.t - t0 << " within the step of the one before";
      // No unwinding: the azimuth climbs steadily through 360.
      EXPECT_GT(s.at.az_deg, p.az_deg - 1e-9) << "command at " << s.t - t0;
      EXPECT_LT(s.at.az_deg - p.az_deg, 5.0) << "command at " << s.t - t0;
    }
  }
  EXPECT_NEAR(sent.front().at.az_deg, 300.0, 1.0);
  // The last tracking command is past north on the second turn, the very
  // last the park position.
  EXPECT_GT(sent[sent.size() - 2].at.az_deg, 410.0);
  EXPECT_DOUBLE_EQ(sent.back().at.az_deg, 180.0);
  EXPECT_EQ(tracker.status().mode, PointingMode::parking);
  EXPECT_FALSE(tracker.status().stalled);
}

// A controller whose driver reports -180..450 but sends -10 as 350 is
// planned on the 0..450 it turns, so a pass westward across north stays on
// the upper turn; the operator's range still narrows it.
TEST(Tracker, plans_in_the_range_the_controller_physically_turns) {
  const struct {
    const char* name;
    std::optional<AxisRange> physical;
    std::optional<AxisRange> az_range;
    AxisRange want;
  } cases[] = {
      {"every reported azimuth its own", std::nullopt, std::nullopt, {-180.0, 450.0}},
      {"the aliased part removed", AxisRange{0.0, 450.0}, std::nullopt, {0.0, 450.0}},
      {"and narrowed by the operator", AxisRange{0.0, 450.0}, AxisRange{-90.0, 400.0}, {0.0, 400.0}},
  };
  for (const auto& c : cases) {
    FakeRotator fake;
    fake.physical = c.physical;
    PointingSettings settings;
    settings.az_range = c.az_range;
    Tracker tracker(fake, settings);
    ASSERT_FALSE(tracker.start()) << c.name;
    EXPECT_DOUBLE_EQ(tracker.limits().az.min_deg, c.want.min_deg) << c.name;
    EXPECT_DOUBLE_EQ(tracker.limits().az.max_deg, c.want.max_deg) << c.name;
  }

  FakeRotator fake;
  fake.physical = AxisRange{0.0, 450.0};
  Tracker tracker(fake, PointingSettings{});
  ASSERT_FALSE(tracker.start());
  std::vector<AzimuthSample> samples;  // 67 -> -67 through north
  for (int m = 0; m <= 134; ++m) samples.push_back({t0 + 60.0 * m, std::fmod(427.0 - m, 360.0), 20.0});
  tracker.plan(samples);
  ASSERT_TRUE(tracker.current_plan().fits);
  for (const auto& p : tracker.current_plan().path) {
    ASSERT_GE(p.az_deg, 293.0);
    ASSERT_LE(p.az_deg, 427.0);
  }
}

// Before the rise the rotator sets out from the park position in time to be
// at the rise when it comes, at the slow assumed speed at first, and the
// Moon finds it there.
TEST(Tracker, waits_at_the_rise_having_set_out_in_time) {
  FakeRotator fake;
  fake.rate_deg_per_s = 2.0;
  fake.position = {180.0, 0.0};
  PointingSettings settings;
  settings.park = AzEl{180.0, 0.0};
  settings.az_range = AxisRange{0.0, 450.0};
  Tracker tracker(fake, settings);
  ASSERT_FALSE(tracker.start());
  const double rise = t0 + 3600.0;
  std::vector<AzimuthSample> samples;  // rising at 67, westward through north
  for (int m = 0; m <= 134; ++m) samples.push_back({rise + 60.0 * m, std::fmod(427.0 - m, 360.0), 0.2 * m});
  tracker.plan(samples);
  std::optional<double> set_out;
  for (double t = t0; t < rise; t += 1.0) {
    tracker.update(t, {70.0, -3.0});
    if (!set_out && tracker.status().mode == PointingMode::positioning) set_out = t;
    fake.advance(1.0);
  }
  // From 180 to 427 at the assumed 1 degree a second, with its margin:
  // 1.25 * 247 + 10 s before the rise.
  ASSERT_TRUE(set_out);
  EXPECT_NEAR(rise - *set_out, 1.25 * 247.0 + 10.0, 1.0);
  EXPECT_EQ(tracker.status().mode, PointingMode::positioning);
  ASSERT_TRUE(fake.commands.size() >= 2u);
  EXPECT_DOUBLE_EQ(fake.commands.back().az_deg, 427.0);
  EXPECT_DOUBLE_EQ(fake.commands.back().el_deg, 0.0);
  EXPECT_NEAR(fake.position.az_deg, 427.0, 1e-9);
  // Risen: tracking from where it waits, no slew.
  tracker.update(rise, {67.0, 0.0});
  EXPECT_EQ(tracker.status().mode, PointingMode::tracking);
  EXPECT_DOUBLE_EQ(tracker.status().wanted->az_deg, 427.0);
}

}  // namespace
}  // namespace moontrack::rotator
