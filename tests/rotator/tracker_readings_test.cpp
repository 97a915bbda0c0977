// SPDX-License-Identifier: GPL-3.0-or-later
// What the tracker makes of the rotator's readings: a reading that is no
// position is flagged and never taken as feedback, the park position is
// reached at the controller's resolution, a controller that opens but never
// answers is retried with growing pauses, and the end of a run says what it
// could not do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rotator/fake_exit_clock.h"
#include "rotator/fake_rotator.h"
#include "rotator/tracker.h"

namespace moontrack::rotator {
namespace {

using test::FakeExitClock;
using test::FakeRotator;

constexpr double t0 = 1797832800.0;  // 2026-12-21 06:00:00 UTC

std::size_t count_told(const std::vector<TrackerEvent>& events, std::string_view part) {
  return static_cast<std::size_t>(std::count_if(
      events.begin(), events.end(), [&](const TrackerEvent& e) { return e.text.find(part) != std::string::npos; }));
}

TEST(TrackerReadings, a_reading_that_is_no_position_is_flagged_and_not_taken_as_feedback) {
  const struct {
    AzEl reading;
    const char* doubt;  // none: a position
  } cases[] = {
      {{720.0, -45.0}, "elevation -45 outside -5..185"},
      {{-90.0, 200.0}, "elevation 200 outside -5..185"},
      {{999.0, 999.0}, "elevation 999 outside -5..185"},
      {{720.0, 10.0}, "azimuth 720 outside 0..450"},
      {{-1.5, 10.0}, "azimuth -1.5 outside 0..450"},
      {{451.5, 10.0}, "azimuth 451.5 outside 0..450"},
      {{100.0, -5.5}, "elevation -5.5 outside -5..185"},
      // A controller's jitter at its stops is a position.
      {{450.9, 10.0}, nullptr},
      {{-0.9, 10.0}, nullptr},
      {{100.0, -4.9}, nullptr},
      {{100.0, 184.0}, nullptr},
  };
  for (const auto& c : cases) {
    const std::string name = az_el_text(c.reading);
    FakeRotator fake;
    fake.model_limits = {{0.0, 450.0}, {0.0, 90.0}};
    fake.rate_deg_per_s = 0.0;  // the reading stays as it is
    fake.position = {100.0, 20.0};
    PointingSettings settings;
    settings.stall_seconds = 10.0;
    Tracker tracker(fake, settings);
    ASSERT_FALSE(tracker.start()) << name;
    tracker.update(t0, {120.0, 30.0});
    ASSERT_EQ(fake.commands.size(), 1u) << name;
    tracker.take_events();
    fake.position = c.reading;
    std::vector<TrackerEvent> events;
    for (int s = 1; s <= 40; ++s) {
      tracker.update(t0 + s, {120.0, 30.0});
      const auto more = tracker.take_events();
      events.insert(events.end(), more.begin(), more.end());
    }
    const TrackerStatus& status = tracker.status();
    EXPECT_TRUE(status.connected) << name;
    ASSERT_TRUE(status.reading) << name;
    EXPECT_EQ(az_el_text(*status.reading), name) << "kept to be shown";
    if (c.doubt == nullptr) {
      EXPECT_FALSE(status.reading_doubt) << name << ": " << status.reading_doubt.value_or("");
      // The rotator does not move toward its command: a stall, judged.
      EXPECT_TRUE(status.stalled) << name;
      continue;
    }
    ASSERT_TRUE(status.reading_doubt) << name;
    EXPECT_EQ(*status.reading_doubt, c.doubt);
    EXPECT_EQ(count_told(events, "not taken as its position"), 1u) << name << ": told once, when it starts";
    // Neither a stall nor a resend is judged from it.
    EXPECT_FALSE(status.stalled) << name;
    EXPECT_EQ(fake.commands.size(), 1u) << name;
  }
}

// An absurd reading from the start does not refuse the rotator: it is told
// at the first update, and the doubt ends with the first sound reading.
TEST(TrackerReadings, a_doubt_from_the_start_is_told_and_ends_with_a_sound_reading) {
  FakeRotator fake;
  fake.position = {999.0, 999.0};
  Tracker tracker(fake, {});
  ASSERT_FALSE(tracker.start());
  EXPECT_TRUE(tracker.status().reading_doubt);
  tracker.update(t0, {120.0, 30.0});
  EXPECT_EQ(count_told(tracker.take_events(), "rotator reads 999.0,999.0, elevation 999 outside -5..185"), 1u);
  fake.position = {118.0, 29.0};
  tracker.update(t0 + 1.0, {120.0, 30.0});
  EXPECT_FALSE(tracker.status().reading_doubt);
  EXPECT_TRUE(tracker.take_events().empty());
}

// "Within max(step, 1 degree)" stopped the antenna at elevation 1.3, or 5.2
// with --step 5: the park position is reached at the controller's
// resolution (a whole-degree controller reads it once within half a degree).
TEST(TrackerReadings, parks_to_the_controllers_resolution_whatever_the_step) {
  const struct {
    const char* name;
    double step;
    double reading_step;
    double within;
  } cases[] = {
      {"whole degrees, step 1", 1.0, 1.0, 0.5},
      {"whole degrees, step 5", 5.0, 1.0, 0.5},
      {"tenths, step 2", 2.0, 0.1, 0.05},
      {"no resolution of its own, step 5", 5.0, 0.0, 0.05},
  };
  for (const auto& c : cases) {
    FakeRotator fake;
    fake.reading_step_deg = c.reading_step;
    fake.rate_deg_per_s = 0.7;  // between two readings while parking: 0.35 degrees
    PointingSettings settings;
    settings.step_deg = c.step;
    settings.park = AzEl{180.0, 0.0};
    settings.park_on_exit = true;
    Tracker tracker(fake, settings);
    ASSERT_FALSE(tracker.start()) << c.name;
    fake.position = {172.0, 7.3};
    tracker.update(t0, {172.0, 7.3});
    fake.commanded = fake.position;
    FakeExitClock exit{.fake = fake, .utc_at_zero = t0};
    tracker.finish(exit.clock());
    EXPECT_NEAR(fake.position.az_deg, 180.0, c.within + 1e-9) << c.name;
    EXPECT_NEAR(fake.position.el_deg, 0.0, c.within + 1e-9) << c.name;
    EXPECT_EQ(fake.stops, 1) << c.name;
    EXPECT_FALSE(count_told(tracker.take_events(), "not parked")) << c.name;
  }
}

// The warnings at the end carry the time of day, not the time the parking
// is measured by; a rotator lost before the end says so.
TEST(TrackerReadings, the_end_tells_in_utc_and_tells_a_lost_rotator) {
  FakeRotator stuck;
  stuck.rate_deg_per_s = 0.0;
  PointingSettings settings;
  settings.park = AzEl{180.0, 0.0};
  settings.park_on_exit = true;
  settings.stall_seconds = 5.0;
  Tracker parking(stuck, settings);
  ASSERT_FALSE(parking.start());
  FakeExitClock exit{.fake = stuck, .utc_at_zero = t0};
  parking.finish(exit.clock());
  const auto events = parking.take_events();
  ASSERT_EQ(count_told(events, "not parked"), 1u);
  EXPECT_NEAR(events.back().time_s, t0 + 5.0, 0.6);

  FakeRotator lost;
  Tracker tracker(lost, settings);
  ASSERT_FALSE(tracker.start());
  lost.answering = false;
  tracker.update(t0, {120.0, 30.0});
  tracker.take_events();
  lost.calls.clear();
  FakeExitClock late{.fake = lost, .now_s = 100.0, .utc_at_zero = t0};
  tracker.finish(late.clock());
  EXPECT_TRUE(lost.calls.empty());
  const auto end = tracker.take_events();
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].text, "rotator lost before the end: not parked, not stopped");
  EXPECT_DOUBLE_EQ(end[0].time_s, t0 + 100.0);
}

// A port that opens with a controller behind it that never answers: one
// warning when it is lost, no "reopened" until a reading succeeds, and the
// pause between attempts grows 1, 2, 4 ... 30 s.
TEST(TrackerReadings, a_controller_that_opens_but_never_answers_is_retried_with_growing_pauses) {
  FakeRotator fake;
  Tracker tracker(fake, {});
  ASSERT_FALSE(tracker.start());
  tracker.update(t0, {120.0, 30.0});
  fake.answering = false;
  std::vector<TrackerEvent> events;
  std::vector<int> attempts;  // the seconds at which it was opened again
  for (int s = 1; s <= 200; ++s) {
    const int opens = fake.opens;
    tracker.update(t0 + s, {120.0, 30.0});
    if (fake.opens != opens) attempts.push_back(s);
    const auto more = tracker.take_events();
    events.insert(events.end(), more.begin(), more.end());
  }
  // Lost at 1 s; tried at 2, 4, 8, 16, 32, 62, 92 ...
  const std::vector<int> want = {2, 4, 8, 16, 32, 62, 92, 122, 152, 182};
  EXPECT_EQ(attempts, want);
  EXPECT_EQ(count_told(events, "lost"), 1u);
  EXPECT_EQ(count_told(events, "reopened"), 0u);
  EXPECT_FALSE(tracker.status().connected);
  EXPECT_DOUBLE_EQ(tracker.status().retry_pause_s, 30.0);
  EXPECT_FALSE(fake.is_open) << "closed again after each silent attempt";

  fake.answering = true;
  for (int s = 201; s <= 215; ++s) {
    tracker.update(t0 + s, {120.0, 30.0});
    const auto more = tracker.take_events();
    events.insert(events.end(), more.begin(), more.end());
  }
  EXPECT_TRUE(tracker.status().connected);
  EXPECT_EQ(count_told(events, "reopened"), 1u);
}

}  // namespace
}  // namespace moontrack::rotator
