// SPDX-License-Identifier: GPL-3.0-or-later
// A plan as a table and as lines, from a small made-up plan: the day
// grouping, the marks of windows cut by the span, midnight, the width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live/plan_text.h"

namespace moontrack {
namespace {

std::vector<std::string> split(const std::string& text, char end) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t at = text.find(end, from);
    out.push_back(text.substr(from, at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  if (end == ',' && !text.empty() && text.back() == ',') out.emplace_back();
  return out;
}

constexpr double day0 = 1741910400.0;  // 2025-03-14T00:00:00Z, a Friday
constexpr double h = 3600.0;

plan::Window window(double open, double close) {
  plan::Window w;
  w.open_s = open;
  w.close_s = close;
  w.home_max_el_deg = 45.06;
  w.dx_max_el_deg = 30.2;
  w.path_loss_change_db = 1.234;
  w.sun_moon_deg = 34.4;
  w.dec_deg = -18.26;
  w.self_doppler_hz = -1234.4;
  w.dx_doppler_hz = 2345.6;
  return w;
}

// Two days from 21:30 on the first: one DX whose first window is open at the
// start, a second that opens a few seconds before midnight (so at 00:00 the
// next day) and runs past the end; a DX with a long label.
plan::Plan two_day_plan() {
  plan::Plan p;
  p.request.from_s = day0 + 21.5 * h;
  p.request.days = 2;
  p.request.freq_mhz = 1296;
  p.request.home.call = "JO62qm";
  p.request.home.lat_deg = 52.52;
  p.request.home.lon_deg = 13.375;
  p.request.home.min_el_deg = 5;
  plan::PlanDay d1{day0, {day0 + 5 * h + 21 * 60}, {day0 + 13 * h + 26 * 60}, 34.4, false};
  plan::PlanDay d2{day0 + 24 * h, {}, {day0 + 24 * h + 14 * h}, 8.2, true};
  plan::PlanDay d3{day0 + 48 * h, {day0 + 48 * h + 6 * h}, {}, 20.0, false};
  p.days = {d1, d2, d3};
  p.moon_up = {{p.request.from_s, day0 + 38 * h}, {day0 + 54 * h, p.request.from_s + 48 * h}};
  plan::DxPlan a;
  a.station.call = "DL1ABC";
  plan::Window first = window(p.request.from_s, day0 + 23 * h + 10 * 60);
  first.open_before_start = true;
  plan::Window second = window(day0 + 24 * h - 20.0, p.request.from_s + 48 * h);
  second.close_after_end = true;
  a.windows = {first, second};
  plan::DxPlan b;
  b.station.call = "-33.85,151.21@40";
  b.windows = {window(day0 + 30 * h + 5 * 60 + 29, day0 + 31 * h + 55 * 60)};
  p.dx = {a, b};
  return p;
}

TEST(PlanText, the_table_groups_by_day_marks_cut_windows_and_fits_79_columns) {
  const std::string t = plan_table(two_day_plan());
  const std::vector<std::string> lines = split(t, '\n');
  for (const std::string& l : lines) EXPECT_LE(l.size(), 79u) << l;
  const auto index_of = [&lines](const std::string& start) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(start, 0) == 0) return static_cast<long>(i);
    }
    return -1L;
  };
  EXPECT_EQ(lines[0], "Sked plan for JO62qm: 2 days from 2025-03-14 21:30 UTC, 1296 MHz");
  EXPECT_EQ(lines[1], "Here 52.52N 13.38E, minimum elevation 5 deg");
  EXPECT_EQ(lines[2], "2 DX stations; times UTC; < already open at the start, > still open at the end");
  const long fri = index_of("2025-03-14 Fri  Moon rises 05:21, sets 13:26;  Sun-Moon 34 deg at the least");
  const long sat = index_of("2025-03-15 Sat  Moon sets 14:00;  Sun-Moon 8 deg at the least: SUN NEAR MOON");
  const long sun = index_of("2025-03-16 Sun  Moon rises 06:00;");
  ASSERT_GE(fri, 0) << t;
  ASSERT_GT(sat, fri) << t;
  ASSERT_GT(sun, sat) << t;
  // Friday: the window open at the start. Saturday: the one opening at
  // midnight by the minute and closing two days later past the end, then
  // the long label on a line of its own above its row.
  EXPECT_EQ(lines[static_cast<std::size_t>(fri + 1)],
            "  DL1ABC      <21:30 23:10     1:40 45.1 30.2  1.2  34 -18.3    -1234    +2346");
  EXPECT_EQ(lines[static_cast<std::size_t>(sat + 1)],
            "  DL1ABC       00:00 21:30+1> 45:30 45.1 30.2  1.2  34 -18.3    -1234    +2346");
  EXPECT_EQ(lines[static_cast<std::size_t>(sat + 2)], "  -33.85,151.21@40");
  EXPECT_EQ(lines[static_cast<std::size_t>(sat + 3)].substr(0, 35), "               06:05 07:55     1:50");
  EXPECT_EQ(sun + 1, static_cast<long>(lines.size()));
}

TEST(PlanText, a_day_without_rise_or_set_says_whether_the_moon_is_up) {
  plan::Plan p = two_day_plan();
  p.days[1].sets_s.clear();
  p.days[2].rises_s.clear();
  p.moon_up.resize(1);  // up from the start to Sunday 14:00
  const std::string t = plan_table(p);
  EXPECT_NE(t.find("2025-03-15 Sat  Moon up all day;"), std::string::npos) << t;
  EXPECT_NE(t.find("2025-03-16 Sun  Moon down all day;"), std::string::npos) << t;
}

TEST(PlanText, the_lines_have_one_header_and_every_kind_fills_its_columns) {
  const std::string text = plan_lines(two_day_plan());
  const std::vector<std::string> lines = split(text, '\n');
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "kind,date_utc,call,start_utc,end_utc,duration_min,start_clipped,end_clipped,"
            "home_max_el_deg,dx_max_el_deg,path_loss_change_db,sun_moon_deg,dec_deg,"
            "doppler_self_hz,doppler_dx_hz,sun_near_moon");
  const std::size_t columns = split(lines[0], ',').size();
  std::vector<std::string> kinds;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = split(lines[i], ',');
    ASSERT_EQ(f.size(), columns) << lines[i];
    kinds.push_back(f[0] + " " + f[2]);
  }
  const std::vector<std::string> expected = {
      "day ", "moon JO62qm", "window DL1ABC", "window DL1ABC", "day ", "window -33.85 151.21@40",
      "day ", "moon JO62qm",
  };
  EXPECT_EQ(kinds, expected) << text;
  EXPECT_EQ(lines[1], "day,2025-03-14,,2025-03-14T00:00:00Z,2025-03-15T00:00:00Z,1440.0,yes,no,,,,34.400,,,,no");
  EXPECT_EQ(lines[3],
            "window,2025-03-14,DL1ABC,2025-03-14T21:30:00Z,2025-03-14T23:10:00Z,100.0,yes,no,"
            "45.06,30.20,1.234,34.400,-18.2600,-1234.4,2345.6,");
  // The window opening 20 s before midnight stays on its day in the lines.
  EXPECT_EQ(lines[4].substr(0, 46), "window,2025-03-14,DL1ABC,2025-03-14T23:59:40Z,");
}

}  // namespace
}  // namespace moontrack
