// SPDX-License-Identifier: GPL-3.0-or-later
// The live screen on pseudo-terminals of 80x24 and smaller: every row fits
// without the terminal wrapping or scrolling, the events come in time
// order, a rehearsal says so, a change of size redraws without piling up,
// and the lines carry the same figures with their units.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <csignal>
#include <utility>
#include <string>
#include <vector>

#include "live_program.h"
#include "terminal/vt_screen.h"

namespace moontrack::e2e {
namespace {

using harness::Child;
using harness::Result;
using harness::TerminalSize;

const std::vector<std::string> sked = {"--locator", "JO62qm", "--dx", "FN20", "--freq", "1296",
                                       "--at", "2025-03-14T21:30:00Z"};

test::VtScreen screen_of(const std::string& bytes, TerminalSize size) {
  test::VtScreen vt = test::make_screen(size.columns, size.rows);
  test::feed(vt, bytes);
  return vt;
}

std::string find_row(const test::VtScreen& vt, const std::string& start) {
  for (int r = 0; r < vt.height; ++r) {
    const std::string row = test::row_text(vt, r);
    if (row.rfind(start, 0) == 0) return row;
  }
  return {};
}

// The event times of a row ("sets 03-15 05:33 UTC in 8 h 3 m; rises 03-15
// 18:49") in the order written, as "MM-DD hh:mm" (today's "hh:mm" first of
// all), so that they compare as they come.
std::vector<std::string> event_keys(const std::string& row, const std::vector<std::string>& verbs) {
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const std::string& verb : verbs) {
    const std::size_t at = row.find(" " + verb + " ");
    if (at == std::string::npos) continue;
    const std::size_t from = at + verb.size() + 2;
    std::string t = row.substr(from, row.find_first_of(";U", from) - from);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    found.emplace_back(at, t.size() == 5 ? "00-00 " + t : t);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> keys;
  for (const auto& f : found) keys.push_back(f.second);
  return keys;
}

TEST(LiveScreen, on_80x24_the_rows_fit_and_the_events_come_in_time_order) {
  SKIP_WITHOUT_LIVE();
  const TerminalSize size{24, 80};
  Child s(live_program(sked, scratch_folder()).with_environment({"TZ=CET-1"}).on_terminal(size));
  ASSERT_TRUE(s.read_until("21:30:02 UTC")) << s.screen();
  s.drain(std::chrono::milliseconds(100));
  const test::VtScreen vt = screen_of(s.screen(), size);
  EXPECT_EQ(vt.unexpected, 0);
  EXPECT_EQ(vt.auto_wraps, 0);
  EXPECT_EQ(vt.scrolls, 0);
  const std::string moon = find_row(vt, "Moon       ");
  const std::string window = find_row(vt, "Window     ");
  // The Moon is up and sets before it rises again; the window is closed and
  // opens before it closes.
  EXPECT_EQ(moon.rfind("Moon       up, sets ", 0), 0u) << moon;
  EXPECT_NE(moon.find(" UTC in "), std::string::npos) << moon;
  const auto moon_keys = event_keys(moon, {"sets", "rises"});
  ASSERT_EQ(moon_keys.size(), 2u) << moon;
  EXPECT_LT(moon_keys[0], moon_keys[1]) << moon;
  EXPECT_EQ(window.rfind("Window     closed, opens ", 0), 0u) << window;
  const auto window_keys = event_keys(window, {"opens", "closes"});
  ASSERT_EQ(window_keys.size(), 2u) << window;
  EXPECT_LT(window_keys[0], window_keys[1]) << window;
  EXPECT_NE(find_row(vt, "           here up, DX below min. el.").size(), 0u);
  EXPECT_NE(find_row(vt, "Local      22:30:0").find("(UTC+01:00)"), std::string::npos);
  EXPECT_NE(find_row(vt, "Local      ").find("DX 16:30:0"), std::string::npos);
  for (const char* start : {"Sun        ", "Path loss  ", "Self-echo Doppler"}) {
    EXPECT_NE(find_row(vt, start).size(), 0u) << start;
  }
  EXPECT_NE(find_row(vt, "Self-echo Doppler").find("Libration spread  "), std::string::npos);
  EXPECT_NE(find_row(vt, "Path loss  ").find("% lit"), std::string::npos);
  s.send("q");
  EXPECT_EQ(s.wait().exit_status, 0);
}

TEST(LiveScreen, says_rehearsal_whenever_the_clock_is_not_the_real_one) {
  SKIP_WITHOUT_LIVE();
  struct Case {
    std::vector<std::string> clock;
    bool rehearsal;
  };
  const Case cases[] = {
      {{}, false},
      {{"--at", "2025-03-14T21:30:00Z"}, true},
      {{"--speed", "2"}, true},
      {{"--at", "2025-03-14T21:30:00Z", "--speed", "120"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock.empty() ? std::string("real clock") : c.clock.back());
    std::vector<std::string> args = {"--locator", "JO62qm"};
    args.insert(args.end(), c.clock.begin(), c.clock.end());
    Child s(live_program(args, scratch_folder()).on_terminal({24, 80}));
    ASSERT_TRUE(s.read_until("Self-echo Doppler")) << s.screen();
    s.read_for(std::chrono::milliseconds(100));  // at speed 120 it never goes quiet
    const test::VtScreen vt = screen_of(s.screen(), {24, 80});
    EXPECT_EQ(test::row_text(vt, 1).find("REHEARSAL") != std::string::npos, c.rehearsal)
        << test::row_text(vt, 1);
    s.send("q");
    EXPECT_EQ(s.wait().exit_status, 0);
  }
}

// The bytes from the last clearing of the screen on (the whole output when
// it was never cleared).
std::string since_last_clear(const std::string& bytes) {
  const std::size_t at = bytes.rfind("\x1b[H\x1b[2J");
  return at == std::string::npos ? bytes : bytes.substr(at);
}

void expect_small_screen(const std::string& bytes, TerminalSize size) {
  const test::VtScreen vt = screen_of(bytes, size);
  EXPECT_EQ(vt.unexpected, 0);
  EXPECT_EQ(vt.auto_wraps, 0);
  EXPECT_EQ(vt.scrolls, 0);
  EXPECT_EQ(test::row_text(vt, 0).rfind("Terminal 60x20, under 80x24", 0), 0u)
      << test::row_text(vt, 0);
  // The time whole, its row closed up to fit; then the main rows (their
  // labels closed up too where a row was too wide).
  EXPECT_NE(test::row_text(vt, 1).find("2025-03-14  21:30:0"), std::string::npos);
  EXPECT_NE(test::row_text(vt, 1).find(" UTC"), std::string::npos);
  EXPECT_EQ(test::row_text(vt, 2).rfind("*** REHEARSAL", 0), 0u);
  EXPECT_NE(find_row(vt, "Azimuth  ").find("Elevation  "), std::string::npos);
  EXPECT_NE(find_row(vt, "Moon  up, sets ").size(), 0u);
  EXPECT_NE(find_row(vt, "Window  closed, opens ").size(), 0u);
  EXPECT_NE(find_row(vt, "DX azimuth ").size(), 0u);
}

TEST(LiveScreen, a_60x20_terminal_gets_a_notice_and_the_main_rows) {
  SKIP_WITHOUT_LIVE();
  const TerminalSize small{20, 60};
  Child s(live_program(sked, scratch_folder()).on_terminal(small));
  ASSERT_TRUE(s.read_until("21:30:03 UTC")) << s.screen();
  s.drain(std::chrono::milliseconds(100));
  expect_small_screen(s.screen(), small);
  s.send("q");
  EXPECT_EQ(s.wait().exit_status, 0);
}

TEST(LiveScreen, a_terminal_made_smaller_then_larger_is_redrawn_to_fit_without_piling_up) {
  SKIP_WITHOUT_LIVE();
  const TerminalSize small{20, 60};
  Child s(live_program(sked, scratch_folder()).on_terminal({24, 80}));
  ASSERT_TRUE(s.read_until("21:30:01 UTC")) << s.screen();
  s.resize(small);  // the terminal sends SIGWINCH to its foreground group
  ASSERT_TRUE(s.read_until("Terminal 60x20")) << s.screen();
  // A few updates more, each over the last.
  ASSERT_TRUE(s.read_until("21:30:05 UTC", std::chrono::milliseconds(20000),
                           s.screen().rfind("Terminal 60x20")))
      << s.screen();
  s.drain(std::chrono::milliseconds(100));
  expect_small_screen(since_last_clear(s.screen()), small);
  // And back to the whole screen when the terminal grows again.
  const std::size_t small_end = s.screen().size();
  s.resize({24, 80});
  // (a row the small screen closes up)
  ASSERT_TRUE(
      s.read_until("MHz                 Minimum", std::chrono::milliseconds(20000), small_end))
      << s.screen();
  s.drain(std::chrono::milliseconds(100));
  const test::VtScreen whole = screen_of(since_last_clear(s.screen()), {24, 80});
  EXPECT_EQ(whole.auto_wraps, 0);
  EXPECT_EQ(whole.scrolls, 0);
  EXPECT_EQ(test::row_text(whole, 0).rfind("MOONTRACK-LIVE  the Moon now            ", 0), 0u)
      << test::row_text(whole, 0);
  EXPECT_EQ(test::row_text(whole, 16).rfind("Window     closed", 0), 0u);
  s.send("q");
  EXPECT_EQ(s.wait().exit_status, 0);
}

TEST(LiveScreen, the_lines_carry_the_sun_phase_hour_angle_spread_loss_and_local_times) {
  SKIP_WITHOUT_LIVE();
  std::vector<std::string> args = sked;
  args.push_back("--once");
  Child c(live_program(args, scratch_folder()).with_environment({"TZ=CET-1"}));
  const Result r = c.wait();
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const auto lines = harness::split_lines(r.out, "\n");
  ASSERT_EQ(lines.size(), 2u);
  const auto names = harness::split_fields(lines[0]);
  const auto values = harness::split_fields(lines[1]);
  ASSERT_EQ(names.size(), values.size());
  const auto value = [&](const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return values[i];
    }
    return std::string("(no column)");
  };
  // The full Moon of 2025-03-14, opposite the Sun, south-east of Berlin.
  EXPECT_NEAR(std::stod(value("sun_moon_angle_deg")), 172.7, 0.1);
  EXPECT_LT(std::stod(value("sun_el_deg")), -30.0);
  EXPECT_GT(std::stod(value("moon_illuminated_pct")), 99.0);
  EXPECT_EQ(value("moon_waxing"), "no");
  EXPECT_NEAR(std::stod(value("lha_deg")), -32.7, 0.1);
  EXPECT_NEAR(std::stod(value("topo_dec_deg")), -1.56, 0.05);
  EXPECT_GT(std::stod(value("libration_spread_hz")), 1.0);
  EXPECT_NEAR(std::stod(value("path_loss_db")), 271.86, 0.05);
  EXPECT_EQ(value("local_time"), "2025-03-14T22:30:00+01:00");
  EXPECT_EQ(value("dx_local_time"), "2025-03-14T16:30:00-05:00");
}

}  // namespace
}  // namespace moontrack::e2e
