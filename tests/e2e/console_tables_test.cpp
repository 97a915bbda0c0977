// SPDX-License-Identifier: GPL-3.0-or-later
// The tables on the console, with redirected standard input and output: day
// headers, rows, the empty lines between runs of rows and between days, the
// end of a day, and a failure at the end of a day.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "table_program.h"

namespace moontrack::e2e {
namespace {

const std::string column_heading =
    "      UTC           AZ            EL             GHA          DEC";

const std::string additional_dates =
    "DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)\r\n"
    "? N\r\n";

// The answers of a run without hard copy that makes one request. `near` is
// the answer to the near-horizon question, followed by the limit after "H".
std::string answers(const std::string& latitude, const std::string& longitude,
                    const std::string& step, const std::string& date, const std::string& days,
                    const std::string& near = "") {
  return "TEST\rN\r" + latitude + "\r" + longitude + "\r" + step + "\r" + near + "\r" + date +
         "\r" + days + "\rN\r";
}

// What the run wrote after the answer to the day-count question.
std::string tables_of(const Result& r) {
  const std::string question = "FOR HOW MANY DAYS DO YOU WANT A PRINTOUT ? ";
  const std::size_t at = r.out.rfind(question);
  if (at == std::string::npos) return {};
  const std::size_t end = r.out.find("\r\n", at);
  return end == std::string::npos ? std::string() : r.out.substr(end + 2);
}

// A table row: the filled row template, 68 characters, a clock in columns 6-9.
bool is_row(const std::string& line) {
  return line.size() == 68 && line[8] >= '0' && line[8] <= '9' && line[22] == '.';
}
int clock_of(const std::string& row) { return std::stoi(row.substr(5, 4)); }
double elevation_of(const std::string& row) { return std::stod(row.substr(33, 4)); }
bool is_day_line(const std::string& line) {
  return line.rfind("    POSITION OF MOON ON ", 0) == 0;
}

std::vector<std::string> rows_of(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (const auto& l : lines) {
    if (is_row(l)) rows.push_back(l);
  }
  return rows;
}

// Index of the row with clock `hhmm`, or -1.
long index_of_clock(const std::vector<std::string>& lines, int hhmm) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_row(lines[i]) && clock_of(lines[i]) == hhmm) return static_cast<long>(i);
  }
  return -1;
}

TEST(ConsoleTables, worked_request_gives_its_table_and_then_asks_for_more_dates) {
  const Result r = run_dialogue(answers("45,0", "90,0", "60", "7,17,1982", "1"));
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  const std::string want =
      "\r\n"
      "    POSITION OF MOON ON  7 / 17 / 1982   0 - 2400  UTC FOLLOWS:\r\n"
      "\r\n"
      "      UTC           AZ            EL             GHA          DEC\r\n"
      "\r\n"
      "\r\n"
      "      800           70.3          6.0           350.1        +18.2  \r\n"
      "      900           79.9         16.0             4.5        +18.3  \r\n"
      "     1000           89.6         26.2            19.0        +18.4  \r\n"
      "     1100          100.2         36.4            33.4        +18.6  \r\n"
      "     1200          112.9         46.3            47.8        +18.7  \r\n"
      "     1300          129.4         55.1            62.2        +18.9  \r\n"
      "     1400          152.4         61.7            76.6        +19.0 U\r\n"
      "     1500          182.2         64.1            91.0        +19.1 U\r\n"
      "     1600          211.5         61.3           105.4        +19.3 W\r\n"
      "     1700          233.8         54.5           119.8        +19.4 W\r\n"
      "     1800          249.9         45.6           134.2        +19.5 J\r\n"
      "     1900          262.3         35.8           148.6        +19.7 J\r\n"
      "     2000          272.8         25.7           163.0        +19.8  \r\n"
      "     2100          282.6         15.7           177.4        +19.9  \r\n"
      "     2200          292.4          6.1           191.8        +20.0  \r\n"
      "\r\n" +
      additional_dates;
  EXPECT_EQ(tables_of(r), want);
}

TEST(ConsoleTables, near_horizon_limit_keeps_the_low_rows_in_a_rising_and_a_setting_run) {
  const Result limited =
      run_dialogue(answers("45,0", "90,0", "10", "7,17,1982", "1", "H\r10"));
  const Result full = run_dialogue(answers("45,0", "90,0", "10", "7,17,1982", "1"));
  ASSERT_EQ(limited.exit_status, 0);
  const auto lines = split_lines(tables_of(limited));

  // The rows are those of the full table that are not above 10 degrees.
  std::vector<std::string> low;
  for (const auto& row : rows_of(split_lines(tables_of(full)))) {
    if (elevation_of(row) <= 10.0) low.push_back(row);
  }
  const auto rows = rows_of(lines);
  EXPECT_EQ(rows, low);
  for (const auto& row : rows) {
    EXPECT_GE(elevation_of(row), 0.0) << row;
    EXPECT_LE(elevation_of(row), 10.0) << row;
  }

  // Two runs, 0730-0820 rising and 2140-2240 setting, one empty line apart.
  const long last_rising = index_of_clock(lines, 820);
  ASSERT_GE(last_rising, 0);
  const auto at = static_cast<std::size_t>(last_rising);
  EXPECT_EQ(lines[at + 1], "");
  EXPECT_EQ(clock_of(lines[at + 2]), 2140);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(clock_of(rows.front()), 730);
  EXPECT_EQ(clock_of(rows.back()), 2240);
  std::size_t empty_between_rows = 0;
  for (long i = index_of_clock(lines, 730); i >= 0 && i < index_of_clock(lines, 2240); ++i) {
    if (lines[static_cast<std::size_t>(i)].empty()) ++empty_between_rows;
  }
  EXPECT_EQ(empty_between_rows, 1U);
}

TEST(ConsoleTables, days_follow_each_other_across_month_and_year_ends) {
  struct Case {
    const char* date;
    const char* days;
    std::vector<std::string> day_lines;
  } cases[] = {
      {"2,28,1984", "3",
       {"    POSITION OF MOON ON  2 / 28 / 1984   0 - 2400  UTC FOLLOWS:",
        "    POSITION OF MOON ON  2 / 29 / 1984   0 - 2400  UTC FOLLOWS:",
        "    POSITION OF MOON ON  3 / 1 / 1984   0 - 2400  UTC FOLLOWS:"}},
      {"2,28,1983", "2",
       {"    POSITION OF MOON ON  2 / 28 / 1983   0 - 2400  UTC FOLLOWS:",
        "    POSITION OF MOON ON  3 / 1 / 1983   0 - 2400  UTC FOLLOWS:"}},
      {"12,31,1999", "2",
       {"    POSITION OF MOON ON  12 / 31 / 1999   0 - 2400  UTC FOLLOWS:",
        "    POSITION OF MOON ON  1 / 1 / 2000   0 - 2400  UTC FOLLOWS:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    const Result r = run_dialogue(answers("45,0", "90,0", "60", c.date, c.days));
    ASSERT_EQ(r.exit_status, 0);
    const auto lines = split_lines(tables_of(r));
    std::vector<std::string> day_lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!is_day_line(lines[i])) continue;
      day_lines.push_back(lines[i]);
      ASSERT_GE(i, 1U);
      ASSERT_LT(i + 5, lines.size());
      EXPECT_EQ(lines[i - 1], "");
      EXPECT_EQ(lines[i + 1], "");
      EXPECT_EQ(lines[i + 2], column_heading);
      EXPECT_EQ(lines[i + 3], "");
      EXPECT_EQ(lines[i + 4], "");
      if (day_lines.size() > 1) {
        // Each of these days has rows: the previous day's last row, two
        // empty lines, then the header's own empty line.
        ASSERT_GE(i, 4U);
        EXPECT_TRUE(is_row(lines[i - 4])) << lines[i - 4];
        EXPECT_EQ(lines[i - 3], "");
        EXPECT_EQ(lines[i - 2], "");
      }
    }
    EXPECT_EQ(day_lines, c.day_lines);
    const std::string tables = tables_of(r);
    ASSERT_GT(tables.size(), 70 + additional_dates.size());
    const std::string end = tables.substr(tables.size() - additional_dates.size() - 72);
    EXPECT_TRUE(is_row(end.substr(0, 68))) << end;
    EXPECT_EQ(end.substr(68), "\r\n\r\n" + additional_dates) << "one empty line after the last day";
  }
}

TEST(ConsoleTables, every_increment_ends_the_day_with_one_row_at_2400) {
  // The Moon is up all evening at this station on 1982 July 20.
  struct Case {
    const char* step;
    std::vector<int> last_clocks;
  } cases[] = {
      {"7", {2341, 2348, 2355, 2400}},   // 2402 is clamped to 2400
      {"25", {2255, 2320, 2345, 2400}},  // 2410 is clamped to 2400
      {"15", {2330, 2345, 2400}},        // lands on 2400: no second row
      {"60", {2200, 2300, 2400}},
  };
  std::string row_at_2400;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const Result r = run_dialogue(answers("45,0", "90,0", c.step, "7,20,1982", "1"));
    ASSERT_EQ(r.exit_status, 0);
    const auto rows = rows_of(split_lines(tables_of(r)));
    ASSERT_GE(rows.size(), c.last_clocks.size());
    std::vector<int> last;
    for (std::size_t i = rows.size() - c.last_clocks.size(); i < rows.size(); ++i) {
      last.push_back(clock_of(rows[i]));
    }
    EXPECT_EQ(last, c.last_clocks);
    // The 2400 row is the same instant whatever the step that reached it.
    if (row_at_2400.empty()) row_at_2400 = rows.back();
    EXPECT_EQ(rows.back(), row_at_2400);
  }
  EXPECT_EQ(row_at_2400, "     2400          282.3         18.4           175.0        +21.5  ");
}

TEST(ConsoleTables, one_skipped_time_separates_rows_only_when_the_stored_fractions_say_so) {
  // Stations at 20 N where the Moon culminates near the zenith: a limit just
  // below the culmination skips one or two times in the middle of the table.
  struct Case {
    const char* name;
    const char* longitude;
    const char* step;
    const char* limit;
    int before;
    int after;
    bool separated;
  } cases[] = {
      {"0100 and 0120 with 0110 skipped", "252,0", "10", "86.8", 100, 120, false},
      {"1200 and 1220 with 1210 skipped", "50,0", "10", "88", 1200, 1220, true},
      {"0100 and 0130 with two skipped", "252,0", "10", "86.3", 100, 130, true},
      {"1200 and 1230 at step 15", "51,0", "15", "87.5", 1200, 1230, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = run_dialogue(
        answers("20,0", c.longitude, c.step, "7,17,1982", "1", std::string("H\r") + c.limit));
    ASSERT_EQ(r.exit_status, 0);
    const auto lines = split_lines(tables_of(r));
    const long before = index_of_clock(lines, c.before);
    ASSERT_GE(before, 0);
    const auto at = static_cast<std::size_t>(before);
    if (c.separated) {
      EXPECT_EQ(lines[at + 1], "");
      EXPECT_EQ(clock_of(lines[at + 2]), c.after);
    } else {
      ASSERT_TRUE(is_row(lines[at + 1])) << lines[at + 1];
      EXPECT_EQ(clock_of(lines[at + 1]), c.after);
    }
  }
}

TEST(ConsoleTables, first_row_of_a_day_has_no_separator_whatever_came_the_day_before) {
  // Below 5 degrees at step 60: one row at 0200 on the first day, the next
  // one at 1700 on the second, 15 hours of clock time later.
  const Result r =
      run_dialogue(answers("50,0", "90,0", "60", "1,1,1990", "2", "H\r5"));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(tables_of(r),
            "\r\n"
            "    POSITION OF MOON ON  1 / 1 / 1990   0 - 2400  UTC FOLLOWS:\r\n"
            "\r\n" +
                column_heading +
                "\r\n"
                "\r\n"
                "\r\n"
                "      200          248.2          3.1           161.0        -11.4  \r\n"
                "\r\n"
                "\r\n"
                "\r\n"
                "    POSITION OF MOON ON  1 / 2 / 1990   0 - 2400  UTC FOLLOWS:\r\n"
                "\r\n" +
                column_heading +
                "\r\n"
                "\r\n"
                "\r\n"
                "     1700           96.9          3.8             7.7         -1.5  \r\n"
                "\r\n" +
                additional_dates);
}

TEST(ConsoleTables, month_13_fails_at_the_end_of_its_complete_first_day) {
  const Result one_day = run_dialogue(answers("45,0", "90,0", "60", "13,17,1982", "1"));
  const Result two_days = run_dialogue(answers("45,0", "90,0", "60", "13,17,1982", "2"));
  ASSERT_FALSE(two_days.timed_out);
  EXPECT_EQ(two_days.exit_status, 0);
  // One day has no date step and so no failure: its table is the whole day.
  const std::string one = tables_of(one_day);
  ASSERT_GT(one.size(), additional_dates.size());
  ASSERT_EQ(one.substr(one.size() - additional_dates.size()), additional_dates);
  const std::string first_day = one.substr(0, one.size() - additional_dates.size());
  EXPECT_NE(first_day.find("     2400 "), std::string::npos);

  const std::string report = "\r\nSubscript out of range in line 1760 of module MOONTRAK at address ";
  const std::string got = tables_of(two_days);
  ASSERT_EQ(got.size(), first_day.size() + report.size() + 9 + 2) << got;
  EXPECT_EQ(got.substr(0, first_day.size()), first_day);
  EXPECT_EQ(got.substr(first_day.size(), report.size()), report);
  const std::string address = got.substr(first_day.size() + report.size(), 9);
  for (std::size_t i = 0; i < address.size(); ++i) {
    const char ch = address[i];
    if (i == 4) {
      EXPECT_EQ(ch, ':') << address;
    } else {
      EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')) << address;
    }
  }
  EXPECT_EQ(got.substr(got.size() - 2), "\r\n");
}

TEST(ConsoleTables, a_day_without_the_moon_has_only_its_headers_and_empty_lines) {
  // Near the north pole at a declination of about -20 degrees.
  const Result r = run_dialogue(answers("89,0", "0,0", "10", "7,8,1982", "1"));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(tables_of(r),
            "\r\n"
            "    POSITION OF MOON ON  7 / 8 / 1982   0 - 2400  UTC FOLLOWS:\r\n"
            "\r\n" +
                column_heading +
                "\r\n"
                "\r\n"
                "\r\n"
                "\r\n" +
                additional_dates);
}

}  // namespace
}  // namespace moontrack::e2e
