// SPDX-License-Identifier: GPL-3.0-or-later
// When the tracker sends and what: the move window judged at the moment a
// command goes out behind a slow controller, a command sent again when the
// rotator does not act on it, none repeating what the controller holds at
// its resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rotator/fake_rotator.h"
#include "rotator/tracker.h"

namespace moontrack::rotator {
namespace {

using test::FakeRotator;

constexpr double t0 = 1797832800.0;  // 2026-12-21 06:00:00 UTC, the start of a minute

// The live program's rhythm: the display hands over an instant every second
// of the run's clock; the tracker's thread takes the latest one whenever it
// is free, and its call to the rotator may take longer than a second.
// `speed` run seconds pass in one of the rotator's.
struct WorkerRhythm {
  FakeRotator& fake;
  Tracker& tracker;
  double speed;

  double run_time(double device_s) const { return t0 + speed * device_s; }

  void until(double device_end_s, const std::function<AzEl(double)>& moon) {
    while (fake.now_s < device_end_s) {
      // The latest instant handed over: the last whole second of the run.
      const double run_s = std::floor(speed * fake.now_s);
      const double device_s = run_s / speed;
      tracker.update(t0 + run_s, device_s, moon(t0 + run_s));
      // Idle until the next instant when the update took less.
      const double next = (run_s + 1.0) / speed;
      if (fake.now_s < next) fake.advance(next - fake.now_s);
    }
  }
};

bool in_seconds(double time_s, int first, int last) {
  const int second = static_cast<int>(std::fmod(time_s, 60.0));
  return first <= last ? second >= first && second <= last : second >= first || second <= last;
}

// With replies 1.5 s late the move window was judged before the reading and
// every command came after it; now the moment of sending is judged.
TEST(TrackerCommands, every_command_goes_out_inside_the_window_behind_a_slow_controller) {
  const struct {
    const char* name;
    std::vector<MoveWindow> windows;
    double read_delay_s;
    double speed;
  } cases[] = {
      {"1.5 s replies, seconds 58-59", {{58, 59}}, 1.5, 1.0},
      {"0.8 s replies, seconds 59-59", {{59, 59}}, 0.8, 1.0},
      {"0.4 s replies, two windows", {{25, 29}, {55, 59}}, 0.4, 1.0},
      {"a rehearsal at 10 times: 1.5 s of the run's clock", {{58, 59}}, 0.15, 10.0},
  };
  for (const auto& c : cases) {
    FakeRotator fake;
    fake.read_delay_s = c.read_delay_s;
    PointingSettings settings;
    settings.move_windows = c.windows;
    Tracker tracker(fake, settings, {[&fake] { return fake.now_s; }, c.speed});
    ASSERT_FALSE(tracker.start()) << c.name;
    WorkerRhythm run{fake, tracker, c.speed};
    // The Moon climbs 0.05 degrees a second of the run: a command due
    // every 20 s.
    run.until(600.0 / c.speed, [](double t) { return AzEl{100.0, 10.0 + 0.05 * (t - t0)}; });
    ASSERT_GE(fake.commands.size(), 9u) << c.name << ": a command each minute";
    for (const double at : fake.command_times) {
      const double t = run.run_time(at);
      const bool inside = std::any_of(c.windows.begin(), c.windows.end(), [t](const MoveWindow& w) {
        return in_seconds(t, w.first_second, w.last_second);
      });
      EXPECT_TRUE(inside) << c.name << ": a command at " << std::fmod(t, 60.0) << " s into the minute";
    }
    // The status says when the last one went out, not when it was decided.
    EXPECT_NEAR(tracker.status().command_time_s, run.run_time(fake.command_times.back()), 1e-6) << c.name;
    EXPECT_NEAR(tracker.status().reply_s, c.read_delay_s, 1e-6) << c.name;
  }
}

// A command the rotator does not act on (a byte lost on the line) goes out
// again after a few seconds, three times at most; then the stall warning.
TEST(TrackerCommands, a_command_not_acted_on_is_sent_again_a_few_times) {
  const struct {
    const char* name;
    int ignored;
    std::size_t want_sends;
    bool want_stalled;
  } cases[] = {
      {"the first ignored", 1, 2, false},
      {"three ignored", 3, 4, false},
      {"all ignored", 1000, 4, true},
  };
  for (const auto& c : cases) {
    FakeRotator fake;
    fake.ignored_commands = c.ignored;
    PointingSettings settings;
    settings.stall_seconds = 30.0;
    Tracker tracker(fake, settings);
    ASSERT_FALSE(tracker.start()) << c.name;
    for (int s = 0; s < 60; ++s) {
      tracker.update(t0 + s, {40.0, 20.0});
      fake.advance(1.0);
    }
    EXPECT_EQ(fake.commands.size(), c.want_sends) << c.name;
    for (const AzEl& sent : fake.commands) EXPECT_DOUBLE_EQ(sent.az_deg, 40.0) << c.name;
    EXPECT_EQ(tracker.status().stalled, c.want_stalled) << c.name;
    if (!c.want_stalled) {
      EXPECT_NEAR(fake.position.az_deg, 40.0, 1e-9) << c.name;
    }
    // The resends come some seconds apart, not at every update.
    for (std::size_t i = 1; i < fake.command_times.size(); ++i) {
      EXPECT_GE(fake.command_times[i] - fake.command_times[i - 1], 4.0) << c.name;
    }
  }
}

// --step 0.5 on a controller in whole degrees: a new command only when the
// controller would go somewhere else (it rounds), never the same one again.
TEST(TrackerCommands, no_command_repeats_what_the_controller_holds_at_its_resolution) {
  const struct {
    const char* name;
    double reading_step;
    double least_apart;  // between two commands, when the controller does not round
  } cases[] = {
      {"whole degrees", 1.0, 1.0},
      {"a controller with no resolution of its own", 0.0, 0.5},
  };
  for (const auto& c : cases) {
    FakeRotator fake;
    fake.reading_step_deg = c.reading_step;
    fake.position = {100.0, 10.0};
    PointingSettings settings;
    settings.step_deg = 0.5;
    Tracker tracker(fake, settings);
    ASSERT_FALSE(tracker.start()) << c.name;
    for (int s = 0; s < 600; ++s) {
      tracker.update(t0 + s, {100.0 + 0.013 * s, 10.0 + 0.011 * s});
      fake.advance(1.0);
    }
    ASSERT_GE(fake.commands.size(), 5u) << c.name;
    for (std::size_t i = 1; i < fake.commands.size(); ++i) {
      const AzEl& a = fake.commands[i - 1];
      const AzEl& b = fake.commands[i];
      if (c.reading_step > 0.0) {
        EXPECT_TRUE(std::nearbyint(a.az_deg) != std::nearbyint(b.az_deg) ||
                    std::nearbyint(a.el_deg) != std::nearbyint(b.el_deg))
            << c.name << ": command " << i << " is W" << std::nearbyint(b.az_deg) << " "
            << std::nearbyint(b.el_deg) << " again";
      } else {
        EXPECT_GT(pointing_miss_deg(a, b), c.least_apart) << c.name << ": command " << i;
      }
    }
  }
}

}  // namespace
}  // namespace moontrack::rotator
