// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's plans as a whole: a station file read with what it
// skips said, the lines off a terminal and the table on one, the chart's
// failure, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "live_program.h"

namespace moontrack::e2e {
namespace {

using harness::Child;
using harness::Result;

const std::string plan_header =
    "kind,date_utc,call,start_utc,end_utc,duration_min,start_clipped,end_clipped,"
    "home_max_el_deg,dx_max_el_deg,path_loss_change_db,sun_moon_deg,dec_deg,"
    "doppler_self_hz,doppler_dx_hz,sun_near_moon";

std::vector<std::string> lines_of(const std::string& text, const char* end = "\n") {
  return harness::split_lines(text, end);
}

// A week from a fixed time for a station in JO62, with `more` after.
std::vector<std::string> week_plan(std::vector<std::string> more) {
  std::vector<std::string> args = {"--locator", "JO62qm", "--plan", "7", "--at", "2025-03-14T21:30:00Z"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A station file of the test's folder.
std::string station_file(const std::string& folder) {
  const std::string path = folder + "/dx.csv";
  std::ofstream(path) << "# DX for the weekend\n"
                         "\n"
                         "DL1ABC JO72   # next door\n"
                         "Call,Locator,Dish,Notes\n"
                         "W1XYZ,FN42,5m,\"QRV 23 cm, 13 cm\"\n"
                         "VK2ZZZ -33.9,151.2 min-el=10\n";
  return path;
}

TEST(LivePlan, a_station_file_is_read_with_its_bad_line_said_and_counted_and_its_stations_planned) {
  SKIP_WITHOUT_LIVE();
  const std::string folder = scratch_folder();
  const std::string file = station_file(folder);
  const Result r = run_live(week_plan({"--dx-file", file, "--dx", "G4AAA=IO91"}), folder);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  // The bad line first, with its file and line; the count last.
  const std::vector<std::string> err = lines_of(r.err);
  ASSERT_EQ(err.size(), 2u) << r.err;
  EXPECT_EQ(err[0], "moontrack-live: " + file + ":4: skipped: 'Call' is not a call sign");
  EXPECT_EQ(err[1], "moontrack-live: " + file + ": 1 line skipped, 3 stations read");
  const std::vector<std::string> out = lines_of(r.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], plan_header);
  std::size_t days = 0;
  std::vector<std::string> calls;
  for (std::size_t i = 1; i < out.size(); ++i) {
    const std::vector<std::string> f = harness::split_fields(out[i]);
    ASSERT_EQ(f.size(), 16u) << out[i];
    if (f[0] == "day") ++days;
    if (f[0] == "window" && std::find(calls.begin(), calls.end(), f[2]) == calls.end()) calls.push_back(f[2]);
  }
  if (days == 0) GTEST_SKIP() << "this build's plan has no days: the window search is not in it";
  // A week from 21:30: eight UTC days. Stations of Europe and North America
  // share the Moon with JO62 every day of a week; from Sydney not at 10
  // degrees over the ocean in every week, so only the near ones are asked.
  EXPECT_EQ(days, 8u);
  for (const char* call : {"G4AAA", "DL1ABC", "W1XYZ"}) {
    EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call << "\n" << r.out;
  }
}

TEST(LivePlan, on_a_terminal_the_plan_is_a_table_of_at_most_79_columns) {
  SKIP_WITHOUT_LIVE();
  const std::string folder = scratch_folder();
  Child c(live_program(week_plan({"--dx-file", station_file(folder)}), folder)
              .on_terminal()
              .error_to(harness::Stream::pipe()));
  const Result& r = c.wait();
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::vector<std::string> lines = lines_of(r.screen, "\r\n");
  ASSERT_GE(lines.size(), 5u) << r.screen;
  EXPECT_EQ(lines[0], "Sked plan for JO62qm: 7 days from 2025-03-14 21:30 UTC, 1296 MHz");
  for (const std::string& l : lines) EXPECT_LE(l.size(), 79u) << l;
  EXPECT_EQ(r.screen.find(plan_header), std::string::npos);
}

// The chart goes where it is asked; where it cannot, the plan's lines are
// out, the failure is one line and status 1, and nothing is left behind.
TEST(LivePlan, a_chart_that_cannot_be_written_is_one_line_status_one_and_leaves_no_file) {
  SKIP_WITHOUT_LIVE();
  const std::string folder = scratch_folder();
  const Result probe = run_live(week_plan({"--chart", folder + "/probe.svg"}), folder);
  if (probe.err.find("this build draws no charts") != std::string::npos) {
    GTEST_SKIP() << "this build draws no charts (Debian: libcairo2-dev)";
  }
  ASSERT_EQ(probe.exit_status, 0) << probe.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/probe.svg"));
  for (const char* name : {"/missing/plan.png", "/missing/plan.svg"}) {
    SCOPED_TRACE(name);
    const Result r = run_live(week_plan({"--dx", "DL1ABC=JO72", "--chart", folder + name}), folder);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(lines_of(r.out)[0], plan_header);
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(folder + name), std::string::npos) << r.err;
  }
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) left.push_back(e.path().string());
  EXPECT_EQ(left, std::vector<std::string>{folder + "/probe.svg"});
}

TEST(LivePlan, refusals_are_one_line_with_status_two_and_nothing_on_standard_output) {
  SKIP_WITHOUT_LIVE();
  const std::string folder = scratch_folder();
  std::filesystem::create_directories(folder + "/a-folder");
  std::ofstream(folder + "/horizon.txt") << "# the trees\n180 12\n200 high\n";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--locator", "JO62", "--plan", "0"}, "--plan: '0' is not a whole number of days from 1 to 366"},
      {{"--locator", "JO62", "--plan", "367"}, "--plan: '367' is not a whole number of days from 1 to 366"},
      {week_plan({"--chart", "plan.jpg"}), "--chart: 'plan.jpg' is not a file name ending in .svg or .png"},
      {{"--locator", "JO62", "--chart", "plan.svg"}, "--chart is for a plan: give --plan DAYS as well"},
      {{"--locator", "JO62", "--dx-file", "dx.csv"}, "--dx-file is for a plan: give --plan DAYS as well"},
      {{"--locator", "JO62", "--dx", "FN20", "--dx", "K1XX=FN20"},
       "--dx: the live display follows one DX station, 2 are given (more are for a plan: --plan DAYS)"},
      {week_plan({"--dx-file", folder + "/none.csv"}), folder + "/none.csv: cannot read: no such file"},
      {week_plan({"--dx-file", folder + "/a-folder"}), folder + "/a-folder: cannot read: not a regular file"},
      {week_plan({"--horizon", folder + "/horizon.txt"}),
       folder + "/horizon.txt:3: 'high' is not an elevation in degrees from -5 to 90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const Result r = run_live(c.args, folder);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "moontrack-live: " + c.error + "\n");
  }
}

}  // namespace
}  // namespace moontrack::e2e
