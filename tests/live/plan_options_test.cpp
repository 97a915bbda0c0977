// SPDX-License-Identifier: GPL-3.0-or-later
// The plan options: what they set from either source, the plan's request
// made from them, and their refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart/plan_chart.h"
#include "live/command_line.h"
#include "live/config_file.h"
#include "live/live_settings.h"
#include "live/plan_request.h"

namespace moontrack {
namespace {

// Runs settings through the same three steps each time: config text first, then the command line
// over it, then the check of the two together, which has to come last because some refusals depend
// on how options from both sources combine. The first fault ends the run and its text is returned;
// an empty string means success. The result is copied out only then, so a refused call leaves the
// caller's settings as they were. The tests below use this to compare settings or refusal texts,
// and the last one hands the settings on to make_plan_request.
std::string configure(const std::string& file, const std::vector<std::string>& args, LiveSettings& out) {
  LiveSettings s;
  if (const auto e = read_config_text(file, "live.conf", s)) return e->text;
  if (const auto e = read_command_line(args, s)) return e->text;
  if (const auto e = check_settings(s)) return e->text;
  out = s;
  return "";
}

TEST(PlanOptions, a_plan_takes_several_dx_stations_with_calls_files_and_limits) {
  LiveSettings c;
  // The expected answer depends on the build: without chart support the same arguments are refused
  // at --chart.
  ASSERT_EQ(configure("", {"--locator", "JO62", "--plan", "7", "--dx", "DL1ABC=JO62qm", "--dx",
                           "52.5,-1.5@350", "--dx-file", "a.csv", "--dx-file", "b.csv", "--dx-min-el",
                           "3", "--horizon", "h.txt", "--chart", "plan.PNG"},
                      c),
            chart::chart_support_built() ? "" : "--chart: this build draws no charts (Debian: libcairo2-dev)");
  // After that refusal c still holds its defaults, so there is nothing further to compare.
  if (!chart::chart_support_built()) return;
  EXPECT_EQ(c.plan.days, 7);
  ASSERT_EQ(c.dx_list.size(), 2u);
  EXPECT_EQ(c.dx_list[0].call, "DL1ABC");
  // No @height was given, so the height stays empty rather than 0 and a default can still fill it
  // in later.
  EXPECT_FALSE(c.dx_list[0].height_m.has_value());
  // Without a CALL= in front, the whole text as typed, height included, serves as the call.
  EXPECT_EQ(c.dx_list[1].call, "52.5,-1.5@350");
  EXPECT_DOUBLE_EQ(c.dx_list[1].point.lon_deg, -1.5);
  EXPECT_EQ(c.dx_list[1].height_m, 350.0);
  EXPECT_EQ(c.plan.dx_files, (std::vector<std::string>{"a.csv", "b.csv"}));
  EXPECT_EQ(c.plan.dx_min_el_deg, 3.0);
  EXPECT_EQ(c.plan.horizon_file, "h.txt");
  // The ending is accepted in capitals too, and the name is kept as typed.
  EXPECT_EQ(c.plan.chart_file, "plan.PNG");
}

TEST(PlanOptions, the_command_lines_dx_stations_and_files_replace_the_files_whole) {
  // Repeated keys in the file add up, just as repeated options do.
  const std::string file = "dx = G4AAA=IO91\ndx = FN20\ndx-file = home.csv\n";
  LiveSettings c;
  ASSERT_EQ(configure(file, {"--locator", "JO62", "--plan", "1"}, c), "");
  EXPECT_EQ(c.dx_list.size(), 2u);
  EXPECT_EQ(c.plan.dx_files, std::vector<std::string>{"home.csv"});
  // One --dx displaces both of the file's stations instead of joining them: the list goes from 2
  // to 1.
  ASSERT_EQ(configure(file, {"--locator", "JO62", "--plan", "1", "--dx", "K1XX=FN20", "--dx-file", "x.csv"}, c),
            "");
  ASSERT_EQ(c.dx_list.size(), 1u);
  EXPECT_EQ(c.dx_list[0].call, "K1XX");
  EXPECT_EQ(c.plan.dx_files, std::vector<std::string>{"x.csv"});
  // The live display takes the one --dx over the file's two, and leaves the
  // file's plan settings alone.
  ASSERT_EQ(configure(file + "horizon = h.txt\ndx-min-el = 5\n", {"--locator", "JO62", "--dx", "FN20@30"}, c), "");
  ASSERT_TRUE(c.dx.has_value());
  // FN20 stands for the middle of its one-degree-high square: N gives 40 degrees north, the digit
  // 0 adds nothing, and half a degree reaches the centre.
  EXPECT_DOUBLE_EQ(c.dx->lat_deg, 40.5);
  EXPECT_EQ(c.dx_text, "FN20@30");
  EXPECT_DOUBLE_EQ(c.dx_height_m, 30.0);
}

TEST(PlanOptions, refuses_plan_options_that_do_not_hold_with_one_line_naming_the_option) {
  struct Refusal {
    std::vector<std::string> args;
    std::string file;
    const char* message_start;
  };
  // The first cases sit just outside the limits, 0 and 367 against 1 to 366. The case with no
  // arguments takes its two stations from the file, yet the refusal still names --dx.
  const Refusal cases[] = {
      {{"--plan", "0"}, "", "--plan: '0' is not a whole number of days from 1 to 366"},
      {{"--plan", "367"}, "", "--plan: '367' is not a whole number of days"},
      {{"--plan", "1.5"}, "", "--plan: '1.5' is not"},
      {{"--plan", "week"}, "", "--plan: 'week' is not"},
      {{"--plan", "2", "--chart", "plan.jpg"}, "", "--chart: 'plan.jpg' is not a file name ending in .svg or .png"},
      {{"--plan", "2", "--chart", ".svg"}, "", "--chart: '.svg' is not"},
      {{"--chart", "plan.svg"}, "", "--chart is for a plan: give --plan DAYS as well"},
      {{"--dx-file", "dx.csv"}, "", "--dx-file is for a plan"},
      {{"--horizon", "h.txt"}, "", "--horizon is for a plan"},
      {{"--dx-min-el", "3"}, "", "--dx-min-el is for a plan"},
      {{"--plan", "2", "--dx-min-el", "91"}, "", "--dx-min-el: '91' is not an elevation"},
      {{"--dx", "A1A=JO62", "--dx", "FN20"}, "", "--dx: the live display follows one DX station, 2 are given"},
      {{}, "dx = FN20\ndx = JO62\n", "--dx: the live display follows one DX station"},
      {{"--plan", "2", "--dx", "ABC=JO62"}, "", "--dx: 'ABC=JO62' is not a locator"},
      {{"--plan", "2", "--dx", "A1,B=JO62"}, "", "--dx: 'A1,B=JO62' is not"},
      {{"--plan", "2", "--dx", "K1XX="}, "", "--dx: 'K1XX=' is not"},
  };
  for (const auto& k : cases) {
    std::vector<std::string> args{"--locator", "JO62"};
    args.insert(args.end(), k.args.begin(), k.args.end());
    LiveSettings out;
    const std::string m = configure(k.file, args, out);
    SCOPED_TRACE(k.message_start);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // and leaves the rest of the message free.
    EXPECT_EQ(m.rfind(k.message_start, 0), 0u) << m;
    EXPECT_EQ(m.find('\n'), std::string::npos);
  }
}

// The request: each DX's limit and height from the nearest source, the
// files' stations after --dx's, the horizon read and sorted.
TEST(PlanOptions, the_request_gives_each_station_its_own_limit_and_height_else_the_defaults) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "moontrack-plan-request";
  std::filesystem::create_directories(dir);
  const std::string stations = (dir / "dx.txt").string();
  const std::string horizon = (dir / "horizon.txt").string();
  std::ofstream(stations) << "# mine\nW1AW FN31 min-el=12\nNOCALL here\nVK2ABC,QF56,extra@1\n";
  std::ofstream(horizon) << "180 10\n90 5\n";
  LiveSettings c;
  ASSERT_EQ(configure("", {"--locator", "JO62", "--height", "40", "--min-el", "2", "--plan", "3", "--at",
                           "2025-03-14T21:30:00Z", "--freq", "432", "--dx", "K1XX=FN20@300", "--dx",
                           "G4AAA=IO91", "--dx-height", "100", "--dx-min-el", "4", "--dx-file", stations,
                           "--horizon", horizon},
                      c),
            "");
  const Result<PlanInput> in = make_plan_request(c, *c.at);
  ASSERT_TRUE(in.ok()) << in.fault().text;
  const plan::PlanRequest& r = in->request;
  EXPECT_EQ(r.days, 3);
  EXPECT_DOUBLE_EQ(r.from_s, 1741987800.0);
  EXPECT_DOUBLE_EQ(r.freq_mhz, 432.0);
  EXPECT_DOUBLE_EQ(r.home.height_m, 40.0);
  EXPECT_DOUBLE_EQ(r.home.min_el_deg, 2.0);
  ASSERT_EQ(r.horizon.size(), 2u);
  // The file names azimuth 180 first; the request has 90 first.
  EXPECT_DOUBLE_EQ(r.horizon[0].az_deg, 90.0);
  struct Expected {
    const char* call;
    double height_m, min_el_deg;
    std::string source;
  };
  // K1XX keeps its own 300 m over --dx-height 100, and W1AW its own limit of 12 over --dx-min-el
  // 4. The others take 100 and 4, never the home station's 40 and 2. The @1 in VK2ABC's extra
  // field does not count as a height.
  const Expected expected[] = {
      {"K1XX", 300.0, 4.0, "--dx"},
      {"G4AAA", 100.0, 4.0, "--dx"},
      {"W1AW", 100.0, 12.0, stations + ":2"},
      {"VK2ABC", 100.0, 4.0, stations + ":4"},
  };
  // The sizes must agree before the loop indexes both lists by the same i.
  ASSERT_EQ(r.dx.size(), std::size(expected));
  for (std::size_t i = 0; i < r.dx.size(); ++i) {
    SCOPED_TRACE(expected[i].call);
    EXPECT_EQ(r.dx[i].call, expected[i].call);
    EXPECT_DOUBLE_EQ(r.dx[i].height_m, expected[i].height_m);
    EXPECT_DOUBLE_EQ(r.dx[i].min_el_deg, expected[i].min_el_deg);
    EXPECT_EQ(r.dx[i].source, expected[i].source);
  }
  // A bad station line is reported and passed over without refusing the plan, and the comment line
  // is not counted as skipped.
  ASSERT_EQ(in->skipped.size(), 1u);
  EXPECT_EQ(in->skipped[0].rfind(stations + ":3: skipped: 'NOCALL' is not a call sign", 0), 0u) << in->skipped[0];
  EXPECT_EQ(in->counts, std::vector<std::string>{stations + ": 1 line skipped, 2 stations read"});

  // A file that is not there, and a horizon line that is no point, refuse
  // the plan.
  c.plan.dx_files = {(dir / "missing.txt").string()};
  const Result<PlanInput> missing = make_plan_request(c, *c.at);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.fault().text, (dir / "missing.txt").string() + ": cannot read: no such file");
  std::ofstream(horizon) << "180 10\n90\n";
  // With the missing file gone from the list, only the horizon can cause the refusal.
  c.plan.dx_files.clear();
  const Result<PlanInput> bad = make_plan_request(c, *c.at);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.fault().text.rfind(horizon + ":2: '90' is not an azimuth and an elevation", 0), 0u)
      << bad.fault().text;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace moontrack
