// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "live/live_rotator.h"
#include "live/live_settings.h"

namespace moontrack {
namespace {

// QF22 (37.5 S, 145 E) on 2026-12-21: the Moon rises at 06:46 UTC and sets
// at 16:24 UTC.
constexpr double day_start = 1797811200.0;  // 2026-12-21T00:00:00Z

// Sets no DX station, so passes planned with it have no mutual samples. The Moon has to reach
// min_el_deg for a sample to be kept.
LivePlan plan_for(double min_el_deg) {
  LiveSettings c;
  c.station = GeoPoint{-37.5, 145.0};
  c.min_el_deg = min_el_deg;
  return make_plan(c);
}

// Starts at 06:00, 46 minutes before the rise, so the pass planned is the one still to come.
TEST(LiveRotatorPass, plans_from_the_rise_to_the_set_when_the_moon_is_down) {
  const LivePlan plan = plan_for(0.0);
  const LiveState before_rise = compute_live_state(day_start + 6 * 3600.0, plan);
  ASSERT_TRUE(before_rise.events.rise && before_rise.events.set);
  double end = 0.0;
  const auto samples = pass_azimuths(before_rise, plan, end);
  ASSERT_FALSE(samples.empty());
  // end is the set itself, while the samples lie on a time grid and need only come within a minute
  // of the rise and the set.
  EXPECT_DOUBLE_EQ(end, *before_rise.events.set);
  EXPECT_NEAR(samples.front().time_s, *before_rise.events.rise, 60.0);
  EXPECT_NEAR(samples.back().time_s, *before_rise.events.set, 60.0);
  // Risen north of east, set north of west.
  EXPECT_NEAR(samples.front().az_deg, 60.0, 5.0);
  EXPECT_NEAR(samples.back().az_deg, 302.0, 5.0);
}

// Noon lies between the rise at 06:46 and the set at 16:24, so the first sample is the given
// instant itself and not the rise.
TEST(LiveRotatorPass, plans_from_now_in_the_middle_of_a_pass_and_leaves_out_the_low_moon) {
  const LivePlan plan = plan_for(20.0);
  const double noon = day_start + 12 * 3600.0;
  const LiveState up = compute_live_state(noon, plan);
  double end = 0.0;
  const auto samples = pass_azimuths(up, plan, end);
  ASSERT_FALSE(samples.empty());
  EXPECT_DOUBLE_EQ(samples.front().time_s, noon);
  // Above 20 degrees only: the Moon is that low some two hours before its set.
  EXPECT_LT(samples.back().time_s, *up.events.set - 3600.0);
  // The elevation limit shortens the samples but not the pass: end is still the set, well over an
  // hour after the last sample.
  EXPECT_DOUBLE_EQ(end, *up.events.set);
}

// Each sample carries the Moon's elevation and whether the DX station sees
// it too, as the update at that instant has them: the planner chooses when
// to unwind by them.
TEST(LiveRotatorPass, samples_carry_the_elevation_and_the_mutual_window) {
  LiveSettings c;
  c.station = GeoPoint{-37.5, 145.0};
  c.dx = GeoPoint{20.0, 80.0};  // India: the Moon is up there for part of the pass
  const LivePlan plan = make_plan(c);
  const LiveState before_rise = compute_live_state(day_start + 6 * 3600.0, plan);
  double end = 0.0;
  const auto samples = pass_azimuths(before_rise, plan, end);
  // With a step of 20 in the loop below, more than 100 samples give at least six comparisons.
  ASSERT_GT(samples.size(), 100u);
  int mutual = 0;
  for (std::size_t i = 0; i < samples.size(); i += 20) {
    // Worked out afresh for the sample's own instant, as an independent check on what the planner
    // stored. The elevation compared is the refracted one, and 1e-4 degrees is 0.36 arcseconds.
    const LiveState at = compute_live_state(samples[i].time_s, plan);
    // One Earth orientation serves the whole pass: well under an arcsecond.
    EXPECT_NEAR(samples[i].el_deg, at.here.el_refracted_rad * 180.0 / M_PI, 1e-4) << i;
    EXPECT_EQ(samples[i].mutual, at.up_here && at.up_dx) << i;
    mutual += samples[i].mutual ? 1 : 0;
  }
  // Both bounds are needed: a flag stuck at false would leave the count at 0, and one stuck at
  // true would bring it to at least size / 20.
  EXPECT_GT(mutual, 0);
  EXPECT_LT(mutual, static_cast<int>(samples.size() / 20));
  // Without a DX station nothing is mutual.
  const auto alone = pass_azimuths(before_rise, plan_for(0.0), end);
  EXPECT_TRUE(std::none_of(alone.begin(), alone.end(), [](const auto& s) { return s.mutual; }));
}

// The values are picked to show the formatting: 362.304 is written as 362.30 with the bearing
// 2.30, and 361.999 as 362.00 with the bearing 2.00. Further down, 720 gives the bearing 0.00.
TEST(LiveRotatorLines, the_rotator_columns_match_their_names) {
  rotator::TrackerStatus s;
  s.connected = true;
  s.mode = rotator::PointingMode::tracking;
  s.wanted = rotator::AzEl{362.304, 28.1};
  s.command = rotator::AzEl{362.3, 28.1};
  // Sent late in second 59: shown in that second, not in the next minute.
  s.command_time_s = day_start + 11 * 3600.0 + 28 * 60.0 + 59.7;
  s.reading = rotator::AzEl{361.999, 28.0};
  s.commands_sent = 7;
  // The columns scripts read stay first and in their order; the new ones follow.
  EXPECT_EQ(rotator_header(),
            ",rot_target_az_deg,rot_target_el_deg,rot_cmd_az_deg,rot_cmd_el_deg,rot_cmd_utc,"
            "rot_az_deg,rot_el_deg,rot_state,rot_commands,"
            "rot_target_bearing_deg,rot_cmd_bearing_deg,rot_bearing_deg,rot_reading_doubt,rot_status_age_s");
  EXPECT_EQ(rotator_fields(s, 20.0),
            ",362.30,28.10,362.30,28.10,2026-12-21T11:28:59Z,362.00,28.00,tracking,7,2.30,2.30,2.00,,20.0");
  // A reading not believed, with a comma in its reason, keeps the columns apart.
  s.reading = rotator::AzEl{720.0, -45.0};
  // The comma in the reason has to come out as a semicolon, or every column after it would move by
  // one.
  s.reading_doubt = "outside 0..450, below -5";
  EXPECT_EQ(rotator_fields(s, 0.0),
            ",362.30,28.10,362.30,28.10,2026-12-21T11:28:59Z,720.00,-45.00,tracking,7,2.30,2.30,0.00,"
            "outside 0..450; below -5,0.0");
  // Being disconnected outweighs the mode, which is still tracking: the state reads lost. The
  // command's time is still set too, but its column empties along with the command. The count of
  // commands stays.
  s.connected = false;
  s.wanted.reset();
  s.command.reset();
  s.reading.reset();
  s.reading_doubt.reset();
  EXPECT_EQ(rotator_fields(s, std::nullopt), ",,,,,,,,lost,7,,,,,");
}

// ---- The screen's rows ----

constexpr std::size_t width = 79;
const std::string serial_by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
// 85 characters, more than a whole row of 79, so with this name something has to be shortened in
// each test that uses it.
const std::string long_name = "model 603 (GS-232B) at " + serial_by_id;

rotator::TrackerStatus tracking_at(double az, double el) {
  rotator::TrackerStatus s;
  s.connected = true;
  s.mode = rotator::PointingMode::tracking;
  s.wanted = rotator::AzEl{az, el};
  s.command = rotator::AzEl{az, el};
  s.command_time_s = day_start + 11 * 3600.0 + 28 * 60.0 + 58.0;
  // Whole degrees, as a coarse readout would give them. std::round takes halves away from zero, so
  // an elevation of -4.5 reads as -5.
  s.reading = rotator::AzEl{std::round(az), std::round(el)};
  s.commands_sent = 3;
  return s;
}

// Sets only the fault and the pause. connected keeps its default, and the rows made from this
// status say LOST.
rotator::TrackerStatus lost(const std::string& reason, double pause_s) {
  rotator::TrackerStatus s;
  s.fault = Fault{FaultKind::device, reason, -5};
  s.retry_pause_s = pause_s;
  return s;
}

// The name is what gives way. Each row must begin with the padded label and end with the complete
// state, even for names of 200 or 300 characters.
TEST(LiveRotatorRows, the_state_and_its_reason_stay_whole_whatever_the_name) {
  rotator::TrackerStatus doubted = tracking_at(100.0, 20.0);
  doubted.reading = rotator::AzEl{999.0, 999.0};
  doubted.reading_doubt = "outside 0..450";
  rotator::TrackerStatus limited = tracking_at(100.0, 20.0);
  limited.limited = true;
  const struct Case {
    std::string name;
    rotator::TrackerStatus status;
    std::string what;  // the end of row 0
  } cases[] = {
      {"model 1 (Dummy)", tracking_at(100.0, 20.0), "TRACKING"},
      {long_name, tracking_at(100.0, 20.0), "TRACKING"},
      {long_name, limited, "TRACKING (at its limits)"},
      {long_name, lost("Communication timed out", 1.0), "LOST (Communication timed out), reopening every 1 s"},
      {long_name, lost("IO error", 30.0), "LOST (IO error), reopening every 30 s"},
      {long_name, doubted, "TRACKING, reading ignored (outside 0..450)"},
      {"model 2 (NET rotctl) at " + std::string(200, 'h') + ":4533", lost("IO error", 2.0),
       "LOST (IO error), reopening every 2 s"},
      {std::string(300, 'x'), tracking_at(100.0, 20.0), "TRACKING"},
  };
  for (const Case& c : cases) {
    const auto rows = rotator_rows(c.name, c.status, "", width);
    ASSERT_EQ(rows.size(), 3u);
    const std::string& row = rows[0];
    EXPECT_LE(row.size(), width) << row;
    // Guards the substr below: on a shorter row the unsigned difference would wrap round and
    // substr would throw.
    ASSERT_GE(row.size(), c.what.size()) << row;
    EXPECT_EQ(row.substr(row.size() - c.what.size()), c.what) << row;
    EXPECT_EQ(row.rfind("Rotator    ", 0), 0u) << row;
    // 13 is the 11 columns of the label and the two blanks before the state. The Dummy case needs
    // 13 + 15 + 8 = 36 columns and must appear unshortened; a name that doesn't fit must show dots
    // where it was cut.
    if (c.name.size() + c.what.size() + 13 <= width) {
      EXPECT_EQ(row, "Rotator    " + c.name + "  " + c.what);
    } else {
      EXPECT_NE(row.find("..."), std::string::npos) << "shortened without a mark: " << row;
    }
  }
}

// The name is cut in its middle, as the front tells the model and the end tells one device from
// another. Beside TRACKING there are 79 - 13 - 8 = 58 columns for it; the dots and the 22
// characters kept at the end leave at most 33 for the front.
TEST(LiveRotatorRows, a_long_device_path_keeps_its_model_and_its_end) {
  const auto rows = rotator_rows(long_name, tracking_at(100.0, 20.0), "", width);
  EXPECT_EQ(rows[0].rfind("Rotator    model 603 (GS-232B) at /dev/", 0), 0u) << rows[0];
  EXPECT_NE(rows[0].find("...RT_A50285BI-if00-port0  TRACKING"), std::string::npos) << rows[0];
}

// A reason of 120 characters can't fit even with no name. It is cut inside its brackets, so the
// retry pause after it stays readable, and the row is filled to exactly 79.
TEST(LiveRotatorRows, only_a_reason_that_alone_would_not_fit_is_shortened) {
  const std::string reason(120, 'r');
  const auto rows = rotator_rows(long_name, lost(reason, 4.0), "", width);
  EXPECT_EQ(rows[0].size(), width);
  EXPECT_NE(rows[0].find("LOST (rrr"), std::string::npos) << rows[0];
  EXPECT_NE(rows[0].find("rrr...), reopening every 4 s"), std::string::npos) << rows[0];
}

// An azimuth outside 0 to 360 is followed by "=" and its compass bearing, so 427.3 shows as
// 427.3=67.3 and -170 as -170=190. 360 itself counts as beyond a turn and shows =0.0. In the
// expected texts \xF8 must not be followed directly by a hex digit, which C++ would read as part
// of the escape.
TEST(LiveRotatorRows, azimuths_beyond_a_turn_show_their_compass_bearing_within_the_row) {
  const struct Case {
    rotator::TrackerStatus status;
    std::vector<std::string> parts;  // in row 1, in this order
    std::vector<std::string> absent;
  } cases[] = {
      // A figure that is a bearing already stands alone, in the wide layout.
      {tracking_at(354.3, 28.1), {"Target  354.3\xF8 28.1\xF8   Sent  354.3\xF8 28.1\xF8 11:28:58   Reads  354.0\xF8 28.0\xF8"}, {"="}},
      // 427 on a 450-degree rotator is 67 on the compass.
      {tracking_at(427.3, 28.1), {"Sent 427.3\xF8=67.3\xF8 28.1\xF8 11:28:58", "Reads 427.0\xF8=67.0\xF8 28.0\xF8"}, {}},
      // Below 0 on a -180..450 model.
      {tracking_at(-170.3, -4.5), {"Reads -170.0\xF8=190.0\xF8 -5.0\xF8"}, {}},
      {tracking_at(360.0, 0.0), {"Reads 360.0\xF8=0.0\xF8"}, {"=360"}},
  };
  for (const Case& c : cases) {
    const std::string row = rotator_rows("model 603 (GS-232B) at /dev/ttyUSB0", c.status, "", width)[1];
    EXPECT_LE(row.size(), width) << row;
    // Each search starts where the last part ended, so parts in the wrong order fail. from moves
    // only after a match, since adding to npos would wrap round.
    std::size_t from = 0;
    for (const std::string& part : c.parts) {
      const std::size_t at = row.find(part, from);
      EXPECT_NE(at, std::string::npos) << "'" << part << "' not in: " << row;
      if (at != std::string::npos) from = at + part.size();
    }
    for (const std::string& part : c.absent) EXPECT_EQ(row.find(part), std::string::npos) << row;
  }
}

// Several things are too long at once here: the name, the ignored reading's figures and the
// message. The figures stay visible behind a "!", so the operator can see what was ignored.
TEST(LiveRotatorRows, an_ignored_reading_is_marked_and_every_row_fits) {
  rotator::TrackerStatus s = tracking_at(-179.95, -4.99);
  s.reading = rotator::AzEl{-99999.0, 999.0};
  s.reading_doubt = "elevation above 185";
  const auto rows = rotator_rows(long_name, s, "11:29:03 rotator " + std::string(100, 'w'), width);
  for (const std::string& row : rows) EXPECT_LE(row.size(), width) << row;
  EXPECT_NE(rows[0].find("TRACKING, reading ignored (elevation above 185)"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("Reads !-99999.0"), std::string::npos) << rows[1];
  EXPECT_EQ(rows[2].rfind("! 11:29:03 rotator www", 0), 0u) << rows[2];
  // With its "! " mark the message is 119 characters long, so the row must be cut and must end in
  // dots.
  EXPECT_EQ(rows[2].substr(rows[2].size() - 3), "...") << rows[2];
}

}  // namespace
}  // namespace moontrack
