// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's clock as the lines show it: the first line is at --at
// whatever the speed, with the values of that instant, and a leap second is
// a time of its own on the days that have one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live_program.h"

namespace moontrack::e2e {
namespace {

using harness::Result;

std::vector<std::string> lines_of(const std::string& text) { return harness::split_lines(text, "\n"); }

// The line's time and sky (time, azimuth, elevation, refracted elevation,
// distance, range rate): what the rotator and the operator act on.
std::string sky_of(const std::string& line) {
  const auto f = harness::split_fields(line);
  std::string s;
  for (std::size_t i = 0; i < 6 && i < f.size(); ++i) s += f[i] + ",";
  return s;
}

// One line at --at, for comparison.
std::string once_at(const std::string& at) {
  const Result r = run_live({"--locator", "QF56", "--at", at, "--once"}, scratch_folder());
  const auto lines = lines_of(r.out);
  return lines.size() == 2 ? sky_of(lines[1]) : "no line: " + r.err;
}

// At a high speed the first line comes out long after the clock has passed
// --at; it is still the line of --at, then whole seconds on. On the day that
// ends in a leap second, 23:59:60 is its own instant between 23:59:59 and
// midnight.
TEST(LiveTime, the_first_line_is_at_the_start_with_its_values_at_any_speed) {
  SKIP_WITHOUT_LIVE();
  struct Case {
    std::string at;
    std::vector<std::string> times;  // of the first three lines
  };
  const Case cases[] = {
      {"2025-03-14T21:30:00Z",
       {"2025-03-14T21:30:00Z", "2025-03-14T21:30:01Z", "2025-03-14T21:30:02Z"}},
      {"2016-12-31T23:59:60Z",
       {"2016-12-31T23:59:60Z", "2017-01-01T00:00:00Z", "2017-01-01T00:00:01Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    const Result r = run_live({"--locator", "QF56", "--at", c.at, "--speed", "100000"},
                              scratch_folder(), 4);
    const auto lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 4u) << r.err;
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      EXPECT_EQ(lines[i + 1].substr(0, 21), c.times[i] + ",") << lines[i + 1];
    }
    EXPECT_EQ(sky_of(lines[1]), once_at(c.at));
  }
  // The leap second's sky is neither the second before's nor midnight's.
  const std::string leap = once_at("2016-12-31T23:59:60Z");
  EXPECT_NE(leap.substr(21), once_at("2016-12-31T23:59:59Z").substr(21));
  EXPECT_NE(leap.substr(21), once_at("2017-01-01T00:00:00Z").substr(21));
}

TEST(LiveTime, a_leap_second_on_a_day_without_one_is_refused_in_one_line) {
  SKIP_WITHOUT_LIVE();
  for (const char* at : {"2015-12-31T23:59:60Z", "2016-12-31T12:00:60Z"}) {
    SCOPED_TRACE(at);
    const Result r = run_live({"--locator", "QF56", "--at", at, "--once"}, scratch_folder());
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(std::string("moontrack-live: --at: '") + at + "' is not", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

}  // namespace
}  // namespace moontrack::e2e
