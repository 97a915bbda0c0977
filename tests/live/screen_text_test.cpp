// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's wording and fitting: events in the order they come with the
// time left until the first, the words of the window's two ends, and the
// rows kept on a terminal smaller than the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "live/event_text.h"
#include "live/live_screen.h"
#include "live/live_state.h"

namespace moontrack {
namespace {

constexpr double now = 1741987800.0;  // 2025-03-14T21:30:00Z
constexpr double hour = 3600.0;

TEST(ScreenText, counts_down_in_hours_and_minutes_then_minutes_then_seconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {3 * hour + 10 * 60 + 20, "in 3 h 10 m"}, {3 * hour + 59 * 60 + 40, "in 4 h 0 m"},
      {59 * 60 + 29, "in 59 m"},               {59 * 60 + 31, "in 1 h 0 m"},
      {61, "in 1 m"},                          {35.2, "in 35 s"},
      {0.0, "in 0 s"},
  };
  for (const Case& c : cases) EXPECT_EQ(countdown_text(c.seconds), c.text) << c.seconds;
}

TEST(ScreenText, lists_events_in_time_order_whichever_is_named_first) {
  const double set = now + 7 * hour + 51 * 60;   // 05:21 tomorrow
  const double rise = now + 16 * hour;           // 13:30 tomorrow
  const double soon = now + 2 * hour + 15 * 60;  // 23:45 today
  struct Case {
    NamedEvent a, b;
    const char* text;
  };
  const Case cases[] = {
      {{set, "sets"}, {rise, "rises"}, "sets 03-15 05:21 UTC in 7 h 51 m; rises 03-15 13:30"},
      {{rise, "sets"}, {soon, "rises"}, "rises 23:45 UTC in 2 h 15 m; sets 03-15 13:30"},
      {{std::nullopt, "sets"}, {rise, "rises"}, "rises 03-15 13:30 UTC in 16 h 0 m"},
      {{set, "sets"}, {std::nullopt, "rises"}, "sets 03-15 05:21 UTC in 7 h 51 m"},
      {{std::nullopt, "sets"}, {std::nullopt, "rises"}, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(events_in_order(now, c.a, c.b, "none"), c.text);
}

TEST(ScreenText, names_the_window_and_the_moon_by_where_they_stand) {
  LiveState s;
  s.at = now;
  s.events.window_open = now + 22 * hour + 41 * 60;  // 20:11 tomorrow
  s.events.window_close = now + 62 * 60;             // 22:32 today
  s.up_here = s.up_dx = true;
  EXPECT_EQ(window_events_text(s), "OPEN, closes 22:32 UTC in 1 h 2 m; next opens 03-15 20:11");
  s.up_dx = false;
  s.events.window_close = now + 30 * hour;
  s.events.window_open = now + 2 * hour;
  EXPECT_EQ(window_events_text(s), "closed, opens 23:30 UTC in 2 h 0 m; closes 03-16 03:30");
  // The longest a window row can be: both ends on later days, the first
  // more than a day away; it fits the screen's width behind its label.
  s.up_dx = true;
  s.events.window_close = now + 31 * hour + 12 * 60;
  s.events.window_open = now + 47 * hour;
  const std::string longest = window_events_text(s);
  EXPECT_EQ(longest, "OPEN, closes 03-16 04:42 UTC in 31 h 12 m; next opens 03-16 20:30");
  EXPECT_LE(longest.size() + 11, static_cast<std::size_t>(screen_width));
  s.here.el_refracted_rad = 0.1;
  s.events.rise = now + 13 * hour;
  s.events.set = now + 5 * 60;
  EXPECT_EQ(moon_events_text(s), "up, sets 21:35 UTC in 5 m; rises 03-15 10:30");
  s.here.el_refracted_rad = -0.1;
  s.events = {};
  EXPECT_EQ(moon_events_text(s), "down, no rise or set within 48 h");
}

std::vector<std::string> numbered_rows() {
  std::vector<std::string> rows(screen_rows);
  for (int i = 0; i < screen_rows; ++i) rows[i] = "row " + std::to_string(i);
  rows[18] = "";  // a blank row is never worth a place
  for (std::string& r : rows) r.resize(screen_width, ' ');
  return rows;
}

TEST(ScreenText, a_small_terminal_gets_a_notice_and_the_main_rows_in_screen_order) {
  const std::vector<std::string> rows = numbered_rows();
  EXPECT_EQ(fit_screen(rows, 24, 80), rows);
  EXPECT_EQ(fit_screen(rows, 50, 132), rows);
  struct Case {
    int term_rows, term_columns;
    std::vector<int> kept;  // after the notice
    bool with_rig = false;
  };
  const Case cases[] = {
      {8, 80, {0, 1, 6, 12, 14, 16, 17}},
      // The sked's rows (18, blank here, and 22) come before the rotator's.
      {20, 60, {0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22}},
      // The rig's row (23) right after the rotator's, before the Sun's.
      {20, 60, {0, 1, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23}, true},
      {24, 79, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23}},
      {1, 80, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.term_columns << "x" << c.term_rows << (c.with_rig ? " with a rig" : ""));
    const auto fitted = fit_screen(rows, c.term_rows, c.term_columns, c.with_rig);
    ASSERT_EQ(fitted.size(), static_cast<std::size_t>(std::min(c.term_rows, screen_rows)));
    EXPECT_EQ(fitted[0].rfind("Terminal ", 0), 0u);
    std::vector<int> kept;
    for (std::size_t i = 1; i < fitted.size(); ++i) {
      EXPECT_EQ(fitted[i].size(), static_cast<std::size_t>(c.term_columns - 1));
      if (fitted[i].rfind("row ", 0) == 0) kept.push_back(std::stoi(fitted[i].substr(4)));
    }
    std::vector<int> expected = c.kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
  }
}

TEST(ScreenText, a_narrow_terminal_closes_up_the_second_column_before_cutting) {
  std::vector<std::string> rows(screen_rows);
  rows[0] = "MOONTRACK-LIVE  the Moon now";
  rows[0].resize(40, ' ');
  rows[0] += "2025-03-14  21:30:01 UTC";
  rows[6] = "Azimuth    141.729";  // fits as it is: left alone
  for (std::string& r : rows) r.resize(screen_width, ' ');
  const auto fitted = fit_screen(rows, 20, 60);
  EXPECT_EQ(fitted[1].rfind("MOONTRACK-LIVE  the Moon now  2025-03-14  21:30:01 UTC  ", 0), 0u)
      << fitted[1];
  EXPECT_EQ(fitted[2].rfind("Azimuth    141.729 ", 0), 0u);
}

}  // namespace
}  // namespace moontrack
