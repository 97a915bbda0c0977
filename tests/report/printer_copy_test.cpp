// SPDX-License-Identifier: GPL-3.0-or-later
// The hard copy's texts and its page layout, written to a printer in memory
// that keeps the printer's column rules (immediate wrap after 80 characters)
// and notes the program line that wrote each line.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "lunar/angle_constants.h"
#include "report/printer_copy.h"
#include "report/report_texts.h"
#include "report/row_values.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"
#include "numeric/run_failure.h"

namespace moontrack {
namespace {

constexpr int page_length = 66;

struct MemoryPrinter {
  TextStream stream;
  std::string bytes;
  std::vector<std::string> lines;             // every finished line, without its 13 10
  std::vector<std::uint16_t> line_numbers;    // current_line when each line ended
  std::string current;                        // the line being written
  long fail_at = -1;                          // byte index at which the device fails

  MemoryPrinter() {
    stream.put_char_fn = put;
    stream.put_line_end_fn = end_line;
    stream.device = this;
  }
  MemoryPrinter(const MemoryPrinter&) = delete;
  MemoryPrinter& operator=(const MemoryPrinter&) = delete;

  static MemoryPrinter& of(TextStream& s) { return *static_cast<MemoryPrinter*>(s.device); }

  void send(char c) {
    if (fail_at >= 0 && static_cast<long>(bytes.size()) == fail_at) {
      raise_failure(FailureMessage::device_timeout);
    }
    bytes.push_back(c);
  }
  void finish_line() {
    send('\r');
    send('\n');
    lines.push_back(current);
    line_numbers.push_back(current_line);
    current.clear();
    stream.column = 1;
    stream.lines_ended += 1;
  }
  static void put(TextStream& s, unsigned char code) {
    MemoryPrinter& p = of(s);
    p.send(static_cast<char>(code));
    p.current.push_back(static_cast<char>(code));
    if (code >= 32) s.column += 1;
    if (s.column > s.width) p.finish_line();
  }
  static void end_line(TextStream& s) { of(s).finish_line(); }

  // The 1-based line of its page that the next line will be printed on.
  int next_page_line() const { return static_cast<int>(lines.size()) % page_length + 1; }
};

RunSettings station(std::string name) {
  RunSettings s;
  s.station_name = std::move(name);
  s.hard_copy = true;
  s.lat_deg_entered = 33;
  s.lat_min = 47.1F;
  s.lon_deg_entered = 118;
  s.lon_min = 5.95F;
  return s;
}

const RequestRange july_4{7, 4, 1982, 1};

float rad(float degrees) { return degrees * rad_per_deg; }

// Clock 130, azimuth 87.5, elevation 12.3, GHA 301.0, declination +5.3.
MoonPosition sample_position() {
  MoonPosition m;
  m.azimuth = rad(87.52F);
  m.elevation = rad(12.31F);
  m.gha = rad(301.02F);
  m.declination = rad(5.28F);
  return m;
}

const std::string sample_row =
    "      130           87.5         12.3           301.0         +5.3 W";
const std::string day_line =
    "      POSITION OF MOON ON  7 / 4 / 1982   0 - 2400  UTC FOLLOWS:";
const std::string heading(column_header);

std::vector<std::string> blanks(int n) { return std::vector<std::string>(static_cast<std::size_t>(n)); }

std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<std::string> tail(const std::vector<std::string>& lines, std::size_t from) {
  return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

struct BannerCase {
  std::size_t name_length;
  std::vector<std::string> station_lines;  // what the station line becomes
};

// The banner adds the lines it printed to the count: thirteen, and one or
// two more when the station name wraps.
TEST(PrinterCopy, banner_counts_the_lines_it_printed_and_places_the_station_name) {
  const std::string lead = std::string(25, ' ') + "DATA COMPUTED FOR ";  // ends at column 43
  auto name_of = [](std::size_t n) { return std::string(n, 'N'); };
  const std::vector<BannerCase> cases = {
      {4, {lead + name_of(4)}},
      {36, {lead + name_of(36)}},            // ends at column 79
      {37, {lead + name_of(37), ""}},        // ends at column 80: the wrap leaves an empty line
      {38, {lead, name_of(38)}},             // does not fit: starts on a new line
      {80, {lead, name_of(80), ""}},         // fills its own line, wraps, then its line end
  };
  for (const BannerCase& c : cases) {
    MemoryPrinter printer;
    PageCounters pages{2, 10};  // the two lines between requests
    write_printer_banner(printer.stream, pages, station(name_of(c.name_length)));
    const std::vector<std::string> want = join({
        blanks(3),
        {"", std::string(26, ' ') + "MOON TRACKING PROGRAM"},
        {""},
        c.station_lines,
        {"", std::string(14, ' ') + "LATITUDE:  33 - 47.1  LONGITUDE:  118 - 5.95 "},
        {"", std::string(8, ' ') + "U = EUROPEAN WINDOW. W = W-VE WINDOW. J = JA-VK-ZL WINDOW"},
        blanks(2),
    });
    EXPECT_EQ(printer.lines, want) << "name of " << c.name_length;
    EXPECT_EQ(pages.lines_on_page, 2.0F + static_cast<float>(printer.lines.size()))
        << "name of " << c.name_length;
    EXPECT_EQ(printer.lines.size(), 12 + c.station_lines.size()) << "name of " << c.name_length;
    EXPECT_EQ(pages.feed_lines, 10.0F);
    EXPECT_EQ(printer.current, "") << "every banner line ends with 13 10";
  }
}

struct HeaderCase {
  float lines_before;
  int blank_lines;        // the feed's empty lines before the header
  bool heading_repeated;  // the feed puts a column heading and an empty line below them
  float lines_after;
  float feed_after;       // feed_lines afterwards
};

TEST(PrinterCopy, day_header_feeds_to_a_new_page_when_it_would_start_low_on_the_page) {
  const std::vector<HeaderCase> cases = {
      {13, 0, false, 17, 10},
      {55, 0, false, 59, 10},
      {56, 14, false, 8, 10},
      {57, 13, false, 8, 10},
      {59, 11, false, 8, 10},
      // Reached through the two lines between days: the feed is no longer
      // than a page's usual ten, so the column heading is repeated, and a
      // shorter feed stays in force for the pages that follow.
      {60, 10, true, 10, 10},
      {61, 9, true, 10, 9},
  };
  for (const HeaderCase& c : cases) {
    MemoryPrinter printer;
    PageCounters pages{c.lines_before, 10};
    write_printer_day_header(printer.stream, pages, july_4, 0, 2400);
    std::vector<std::string> want = blanks(c.blank_lines);
    if (c.heading_repeated) want = join({want, {heading, ""}});
    want = join({want, {"", day_line, "", heading}});
    EXPECT_EQ(printer.lines, want) << "header after line " << c.lines_before;
    EXPECT_EQ(pages.lines_on_page, c.lines_after) << "header after line " << c.lines_before;
    EXPECT_EQ(pages.feed_lines, c.feed_after) << "header after line " << c.lines_before;
  }
}

TEST(PrinterCopy, row_that_fills_line_60_ends_the_page) {
  MemoryPrinter printer;
  PageCounters pages{58, 10};
  write_printer_row(printer.stream, pages, 130, sample_position(), 'W');
  EXPECT_EQ(printer.lines, std::vector<std::string>{sample_row});
  EXPECT_EQ(pages.lines_on_page, 59.0F);

  write_printer_row(printer.stream, pages, 130, sample_position(), 'W');
  EXPECT_EQ(tail(printer.lines, 1), join({{sample_row}, blanks(10), {heading, ""}}));
  EXPECT_EQ(pages.lines_on_page, 6.0F);
  EXPECT_EQ(pages.feed_lines, 10.0F);
}

// Every feed is measured from the count: a feed of 9 lines after a day
// header reached at line 61, or after a row behind a separator on line 61,
// leaves no shorter feed behind; the next page is 66 lines again.
TEST(PrinterCopy, every_feed_after_a_row_runs_to_the_top_of_the_next_page) {
  MemoryPrinter printer;
  PageCounters pages{59, 10};
  printer_day_gap(printer.stream, pages);
  write_printer_day_header(printer.stream, pages, july_4, 0, 2400);
  EXPECT_EQ(tail(printer.lines, 2), join({blanks(9), {heading, ""}, {"", day_line, "", heading}}));
  EXPECT_EQ(pages.lines_on_page, 10.0F);
  for (int page = 0; page < 2; ++page) {
    while (pages.lines_on_page < 59.0F) {
      write_printer_row(printer.stream, pages, 130, sample_position(), 'W');
    }
    const std::size_t before_row = printer.lines.size();
    write_printer_row(printer.stream, pages, 130, sample_position(), 'W');
    EXPECT_EQ(tail(printer.lines, before_row), join({{sample_row}, blanks(10), {heading, ""}}))
        << "page " << page;
    EXPECT_EQ(pages.lines_on_page, 6.0F);
  }

  // A row behind a separator on line 60 lands on line 61.
  while (pages.lines_on_page < 59.0F) {
    write_printer_row(printer.stream, pages, 130, sample_position(), 'W');
  }
  printer_separator(printer.stream, pages);
  const std::size_t before_row = printer.lines.size();
  write_printer_row(printer.stream, pages, 130, sample_position(), 'W');
  EXPECT_EQ(tail(printer.lines, before_row), join({{sample_row}, blanks(9), {heading, ""}}));
  EXPECT_EQ(pages.lines_on_page, 6.0F);

  while (pages.lines_on_page < 57.0F) {
    write_printer_row(printer.stream, pages, 130, sample_position(), 'W');
  }
  const std::size_t before_header = printer.lines.size();
  write_printer_day_header(printer.stream, pages, july_4, 0, 2400);
  EXPECT_EQ(tail(printer.lines, before_header), join({blanks(13), {"", day_line, "", heading}}));
  EXPECT_EQ(pages.feed_lines, 10.0F);
}

// A request's copy runs to the bottom of its sheet, counted from the top as
// the page feeds are, so the next request's two separating lines and banner
// open a fresh sheet and are counted on it.
TEST(PrinterCopy, a_request_ends_at_the_bottom_of_its_sheet_and_the_next_starts_a_new_one) {
  struct Case {
    float lines_before;
    int empty_lines;
  } cases[] = {{17, 49}, {59, 7}, {61, 5}, {66, 0}, {67, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines_before);
    MemoryPrinter printer;
    PageCounters pages{c.lines_before, 10};
    write_printer_sheet_end(printer.stream, pages);
    EXPECT_EQ(printer.lines, blanks(c.empty_lines));
    EXPECT_EQ(pages.lines_on_page, 0.0F);
    EXPECT_EQ(std::set<std::uint16_t>(printer.line_numbers.begin(), printer.line_numbers.end()),
              (c.empty_lines == 0 ? std::set<std::uint16_t>{}
                                  : std::set<std::uint16_t>{line::request_copy_end}));
    printer_request_gap(printer.stream, pages);
    write_printer_banner(printer.stream, pages, station("W1AW"));
    EXPECT_EQ(pages.lines_on_page, 15.0F);
    write_printer_day_header(printer.stream, pages, july_4, 0, 2400);
    EXPECT_EQ(tail(printer.lines, static_cast<std::size_t>(c.empty_lines) + 15),
              join({{"", day_line, "", heading}}));
    EXPECT_EQ(pages.lines_on_page, 19.0F);
  }
}

TEST(RowValues, round_the_clock_half_up_and_keep_the_mark) {
  const RowValues v = row_values(129.5F, sample_position(), 'J');
  EXPECT_EQ(v.clock, 130.0F);
  EXPECT_EQ(row_values(2.4F, {}, ' ').clock, 2.0F);
  EXPECT_EQ(row_values(2400, {}, ' ').clock, 2400.0F);
  EXPECT_EQ(v.azimuth_deg, 87.5F);
  EXPECT_EQ(v.elevation_deg, 12.3F);
  EXPECT_EQ(v.gha_deg, 301.0F);
  EXPECT_EQ(v.declination_deg, 5.3F);
  EXPECT_EQ(v.mark, 'J');

  MemoryPrinter printer;
  MoonPosition south = sample_position();
  south.declination = rad(-28.61F);
  print_row(printer.stream, row_values(2400, south, ' '));
  EXPECT_EQ(printer.lines, std::vector<std::string>{
                               "     2400           87.5         12.3           301.0        -28.6  "});
}

TEST(PrinterCopy, each_statement_names_its_own_program_line) {
  MemoryPrinter printer;
  PageCounters pages;
  write_printer_banner(printer.stream, pages, station("W1AW"));
  pages.lines_on_page = 57;
  write_printer_day_header(printer.stream, pages, july_4, 0, 2400);
  pages.lines_on_page = 59;
  printer_separator(printer.stream, pages);
  write_printer_row(printer.stream, pages, 130, sample_position(), 'W');
  printer_day_gap(printer.stream, pages);
  printer_request_gap(printer.stream, pages);

  using N = std::vector<std::uint16_t>;
  auto repeat = [](int n, std::uint16_t line) { return N(static_cast<std::size_t>(n), line); };
  N want;
  for (const N& part :
       {repeat(3, line::banner_top), repeat(2, line::banner_title), repeat(2, line::banner_station),
        repeat(2, line::banner_position), repeat(2, line::banner_windows),
        repeat(2, line::banner_bottom), repeat(13, line::page_feed_lines),
        repeat(2, line::printer_day_line), repeat(2, line::printer_column_header),
        repeat(1, line::printer_separator), repeat(1, line::printer_row),
        repeat(9, line::page_feed_lines), repeat(2, line::page_feed_header),
        repeat(2, line::printer_day_gap), repeat(2, line::printer_request_gap)}) {
    want.insert(want.end(), part.begin(), part.end());
  }
  EXPECT_EQ(printer.line_numbers, want);
}

TEST(PrinterCopy, a_device_failure_in_a_page_feed_names_the_feed_line) {
  struct FailCase {
    long fail_at;          // byte index after a row that fills line 60
    std::uint16_t line;
  };
  const std::size_t row_bytes = sample_row.size() + 2;
  const std::vector<FailCase> cases = {
      {0, line::printer_row},
      {static_cast<long>(row_bytes), line::page_feed_lines},
      {static_cast<long>(row_bytes + 20), line::page_feed_header},
  };
  for (const FailCase& c : cases) {
    MemoryPrinter printer;
    printer.fail_at = c.fail_at;
    PageCounters pages{59, 10};
    try {
      write_printer_row(printer.stream, pages, 130, sample_position(), 'W');
      ADD_FAILURE() << "no failure at byte " << c.fail_at;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message, FailureMessage::device_timeout);
      EXPECT_EQ(failure.line, c.line) << "failure at byte " << c.fail_at;
    }
  }
}

// Three days with a 10-minute increment, as the day sweep writes them: the
// Moon is up in two runs a day with a separator between them, rising and
// setting later each day. The pattern is shifted in 10-minute steps, with
// runs of several lengths, so that day headers, separators and day gaps fall
// on every line near the end of a page, and the station name is short, fills
// its banner line or wraps. After every call the count must agree with the
// paper: the lines since the banner, or since the blank lines of the last
// feed plus the four of the top margin. Rows stop at line 60 (61 behind a
// separator on line 60), every feed after a row repeats the column heading,
// and every feed ends on line 4 of a new 66-line page.
TEST(PrinterCopy, three_day_runs_count_every_line_of_every_page) {
  const std::string names[] = {"W1AW", std::string(37, 'N'), std::string(80, 'N')};
  std::set<int> header_feeds_from;  // lines_on_page before a day header that fed
  int rows_on_line_61 = 0;
  int feeds_after_rows = 0;
  for (int shift = 0; shift < 100; ++shift) {
    MemoryPrinter printer;
    PageCounters pages;
    RequestRange range{7, 4, 1982, 3};
    write_printer_banner(printer.stream, pages, station(names[shift % 3]));
    auto check_count = [&](const char* after) {
      std::size_t page_start = 0;
      for (std::size_t i = printer.lines.size(); i > 0; --i) {
        if (printer.line_numbers[i - 1] == line::page_feed_lines) {
          page_start = i - 4;
          break;
        }
      }
      ASSERT_EQ(static_cast<std::size_t>(pages.lines_on_page), printer.lines.size() - page_start)
          << after << ", shift " << shift;
    };
    for (int day = 0; day < 3; ++day) {
      if (pages.lines_on_page >= 56) header_feeds_from.insert(static_cast<int>(pages.lines_on_page));
      write_printer_day_header(printer.stream, pages, range, 0, 2400);
      check_count("day header");
      const int set = 10 * (shift % 7) + 50 * day;  // minutes of the day
      const int rise = set + 300 + 6 * shift + 30 * day;
      bool any_row = false;
      bool skipped = false;
      for (int minutes = 0; minutes <= 1440; minutes += 10) {
        if (minutes > set && minutes < rise) {
          skipped = true;
          continue;
        }
        if (any_row && skipped) {
          printer_separator(printer.stream, pages);
          check_count("separator");
        }
        const float hhmm = static_cast<float>(minutes / 60 * 100 + minutes % 60);
        const float count_before = pages.lines_on_page;
        const std::size_t before = printer.lines.size();
        write_printer_row(printer.stream, pages, hhmm, sample_position(), 'U');
        EXPECT_LE(count_before, 60.0F) << "a row below line 61, shift " << shift;
        if (printer.lines.size() > before + 1) {
          ++feeds_after_rows;
          EXPECT_EQ(printer.lines[printer.lines.size() - 2], heading);
        }
        rows_on_line_61 += count_before == 60.0F ? 1 : 0;
        check_count("row");
        any_row = true;
        skipped = false;
      }
      if (day < 2) {
        printer_day_gap(printer.stream, pages);
        check_count("day gap");
      }
      if (HasFailure()) return;  // one report per fault, not one per line
    }
    for (std::size_t i = 0; i < printer.lines.size(); ++i) {
      const bool feed = printer.line_numbers[i] == line::page_feed_lines;
      const bool last_of_feed =
          feed && (i + 1 == printer.lines.size() || printer.line_numbers[i + 1] != line::page_feed_lines);
      if (last_of_feed) {
        ASSERT_EQ(static_cast<int>(i) % page_length + 1, 4)
            << "a feed ending on printed line " << i + 1 << ", shift " << shift;
      }
    }
  }
  // The runs did reach the cases near a page's end.
  EXPECT_EQ(header_feeds_from, (std::set<int>{56, 57, 58, 59, 60, 61}));
  EXPECT_GT(rows_on_line_61, 0);
  EXPECT_GT(feeds_after_rows, 300);
}

}  // namespace
}  // namespace moontrack
