// SPDX-License-Identifier: GPL-3.0-or-later
// The hard copy, received on a pseudo-terminal that stands for the printer:
// banner, day headers, rows and page feeds compared byte for byte with a
// small model of the page layout fed with the console's own tables; and the
// printer failures as the operator sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "table_program.h"
#include "test_printer.h"

namespace moontrack::e2e {
namespace {

const std::string column_heading =
    "      UTC           AZ            EL             GHA          DEC";
const std::string day_count_question = "FOR HOW MANY DAYS DO YOU WANT A PRINTOUT ? ";
const std::string crlf = "\r\n";

std::string spaces(std::size_t n) { return std::string(n, ' '); }

bool is_row(const std::string& line) {
  return line.size() == 68 && line[8] >= '0' && line[8] <= '9' && line[22] == '.';
}

// The page layout for 66-line paper, written out independently of the
// program: it counts the lines on the page and feeds with empty lines.
struct PageModel {
  std::string out;                // the expected printer bytes
  int lines_on_page = 0;
  int feed_lines = 10;
  std::vector<int> header_feeds;  // the count at each day header that fed first
  int row_feeds = 0;              // feeds after a row filled the page
  // The printed line (1 to 66) of its sheet that each feed ended on, the
  // paper starting at the top of a sheet.
  std::vector<int> feed_end_lines;
  // The lines printed when each request's copy ended.
  std::vector<long> request_end_lines;
};

long printed_lines(const PageModel& m) { return std::count(m.out.begin(), m.out.end(), '\n'); }

void empty_lines(PageModel& m, int n) {
  for (int i = 0; i < n; ++i) m.out += crlf;
}

void page_feed(PageModel& m) {
  empty_lines(m, m.feed_lines);
  m.feed_end_lines.push_back(static_cast<int>((printed_lines(m) - 1) % 66 + 1));
  if (m.feed_lines > 10) {
    m.lines_on_page = 4;
    m.feed_lines = 10;
  } else {
    m.out += column_heading + crlf + crlf;
    m.lines_on_page = 6;
  }
}

void banner(PageModel& m, const std::string& name, const std::string& position) {
  empty_lines(m, 4);
  m.out += spaces(26) + "MOON TRACKING PROGRAM" + crlf + crlf;
  m.out += spaces(25) + "DATA COMPUTED FOR " + name + crlf + crlf;
  m.out += spaces(14) + position + crlf + crlf;
  m.out += spaces(8) + "U = EUROPEAN WINDOW. W = W-VE WINDOW. J = JA-VK-ZL WINDOW" + crlf;
  empty_lines(m, 2);
  m.lines_on_page += 13;
}

// A request's copy runs to the bottom of its 66-line sheet.
void sheet_end(PageModel& m) {
  empty_lines(m, std::max(0, 66 - m.lines_on_page));
  m.lines_on_page = 0;
  m.request_end_lines.push_back(printed_lines(m));
}

void day_header(PageModel& m, const std::string& day_text) {
  if (m.lines_on_page >= 56) {
    m.header_feeds.push_back(m.lines_on_page);
    m.feed_lines = 70 - m.lines_on_page;
    page_feed(m);
  }
  m.out += crlf + spaces(6) + day_text + crlf + crlf + column_heading + crlf;
  m.lines_on_page += 4;
}

void row(PageModel& m, const std::string& text) {
  m.out += text + crlf;
  m.lines_on_page += 1;
  if (m.lines_on_page >= 60) {
    ++m.row_feeds;
    m.feed_lines = 70 - m.lines_on_page;
    page_feed(m);
  }
}

void two_empty_lines(PageModel& m) {
  empty_lines(m, 2);
  m.lines_on_page += 2;
}

// Feeds the model with what the console shows: a banner for every request,
// the day lines, the rows and the empty lines that separate runs of rows.
PageModel expected_copy(const std::string& console, const std::string& name) {
  const std::vector<std::string> lines = split_lines(console);
  PageModel m;
  std::string position;
  bool first_request = true;
  bool first_day = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.rfind("LATITUDE: ", 0) == 0) position = l;
    if (l.rfind(day_count_question, 0) == 0) {
      if (!first_request) two_empty_lines(m);
      first_request = false;
      banner(m, name, position);
      first_day = true;
    } else if (l.rfind("    POSITION OF MOON ON ", 0) == 0) {
      if (!first_day) two_empty_lines(m);
      first_day = false;
      day_header(m, l.substr(4));
    } else if (l == "DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)") {
      sheet_end(m);
    } else if (is_row(l)) {
      if (i >= 2 && lines[i - 1].empty() && is_row(lines[i - 2])) {
        m.out += crlf;
        m.lines_on_page += 1;
      }
      row(m, l);
    }
  }
  return m;
}

// Empty when the two byte streams agree; otherwise the first line that
// differs, with its number, so that a page-layout fault is easy to place.
std::string first_difference(const std::string& want, const std::string& got) {
  if (want == got) return {};
  const auto w = split_lines(want);
  const auto g = split_lines(got);
  for (std::size_t i = 0; i < std::max(w.size(), g.size()); ++i) {
    const std::string wl = i < w.size() ? w[i] : "<none>";
    const std::string gl = i < g.size() ? g[i] : "<none>";
    if (wl != gl) {
      return "printer line " + std::to_string(i + 1) + ": want \"" + wl + "\", got \"" + gl +
             "\" (" + std::to_string(w.size()) + " lines wanted, " + std::to_string(g.size()) +
             " received)";
    }
  }
  return "same lines, different bytes";
}

std::string answers(bool hard_copy, const std::string& name, const std::string& latitude,
                    const std::string& longitude, const std::string& step,
                    const std::string& requests) {
  return name + "\r" + (hard_copy ? "Y" : "N") + "\r" + latitude + "\r" + longitude + "\r" + step +
         "\r\r" + requests;
}

// What the console shows from the answer to the day-count question on.
std::string from_first_request(const std::string& console) {
  const std::size_t at = console.find(day_count_question);
  return at == std::string::npos ? std::string() : console.substr(at);
}

// The failure report at the end of the console output, without its address.
std::string report_without_address(const std::string& console) {
  const std::string marker = " at address ";
  const std::size_t at = console.rfind(marker);
  const std::size_t start = console.rfind("\r\n", at);
  if (at == std::string::npos || start == std::string::npos) return {};
  return console.substr(start, at - start + marker.size());
}

class HardCopy : public ::testing::Test {
 protected:
  void SetUp() override { printer = attach_pty_printer(); }
  void TearDown() override { detach_printer(printer); }
  TestPrinter printer;
};

TEST_F(HardCopy, copy_repeats_the_console_rows_on_pages_of_66_lines) {
  struct Case {
    const char* name;
    const char* longitude;
    const char* requests;
    std::vector<int> header_feeds;  // counts at which a day header fed first
  } cases[] = {
      // Day 2 starts at count 57: 13 empty lines. Then a second request,
      // whose two separating lines and banner start a fresh sheet.
      {"day header at line 57, then a second request", "90,0",
       "7,17,1982\r3\rY\r7,20,1982\r1\rN\r", {57}},
      // Day 2 starts at count 61: 9 empty lines and the heading repeated;
      // the feeds after rows that follow are measured afresh.
      {"day header at line 61", "260,0", "1,10,1990\r3\rN\r", {61}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    detach_printer(printer);
    printer = attach_pty_printer();
    const Result r =
        run_dialogue(answers(true, "W1AW", "45,0", c.longitude, "10", c.requests),
                                dialogue_limit, &printer.side);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    ASSERT_EQ(r.out.find(" in line "), std::string::npos) << r.out;

    const PageModel want = expected_copy(r.out, "W1AW");
    EXPECT_EQ(want.header_feeds, c.header_feeds) << "the case no longer shows its page feed";
    EXPECT_GE(want.row_feeds, 3);
    EXPECT_EQ(want.feed_end_lines, std::vector<int>(want.feed_end_lines.size(), 4))
        << "every feed ends on line 4 of a new sheet";
    for (const long end : want.request_end_lines) {
      EXPECT_EQ(end % 66, 0) << "every request's copy ends at the bottom of a sheet";
    }
    EXPECT_EQ(first_difference(want.out, printer.side.received), "");

    // Hard copy leaves the console as it is without it.
    const Result console_only =
        run_dialogue(answers(false, "W1AW", "45,0", c.longitude, "10", c.requests));
    EXPECT_EQ(from_first_request(r.out), from_first_request(console_only.out));
  }
}

TEST_F(HardCopy, banner_opens_the_copy_with_thirteen_lines) {
  const Result r = run_dialogue(
      answers(true, "W1AW", "-33,47.1", "118,5.95", "60", "7,17,1982\r1\rN\r"), dialogue_limit, &printer.side);
  ASSERT_EQ(r.exit_status, 0);
  const std::string want_banner =
      "\r\n"
      "\r\n"
      "\r\n"
      "\r\n"
      "                          MOON TRACKING PROGRAM\r\n"
      "\r\n"
      "                         DATA COMPUTED FOR W1AW\r\n"
      "\r\n"
      "              LATITUDE: -33 - 47.1  LONGITUDE:  118 - 5.95 \r\n"
      "\r\n"
      "        U = EUROPEAN WINDOW. W = W-VE WINDOW. J = JA-VK-ZL WINDOW\r\n"
      "\r\n"
      "\r\n"
      "\r\n"
      "      POSITION OF MOON ON  7 / 17 / 1982   0 - 2400  UTC FOLLOWS:\r\n";
  EXPECT_EQ(printer.side.received.substr(0, want_banner.size()), want_banner);
}

TEST_F(HardCopy, long_station_names_run_past_the_banner_line) {
  const std::string prefix = spaces(25) + "DATA COMPUTED FOR ";
  struct Case {
    std::size_t length;
    std::vector<std::string> lines;  // printer lines from the station line on
  } cases[] = {
      {36, {prefix + std::string(36, 'A'), "", spaces(14) + "LATITUDE:"}},
      // The 80th character wraps at once; the line end adds an empty line.
      {37, {prefix + std::string(37, 'A'), "", "", spaces(14) + "LATITUDE:"}},
      // The name does not fit in the 37 columns left: it starts a new line.
      {38, {prefix, std::string(38, 'A'), "", spaces(14) + "LATITUDE:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    detach_printer(printer);
    printer = attach_pty_printer();
    const Result r = run_dialogue(
        answers(true, std::string(c.length, 'A'), "45,0", "90,0", "60", "7,17,1982\r1\rN\r"),
        dialogue_limit, &printer.side);
    ASSERT_EQ(r.exit_status, 0);
    const auto lines = split_lines(printer.side.received);
    ASSERT_GE(lines.size(), 6 + c.lines.size());
    std::vector<std::string> got(lines.begin() + 6,
                                 lines.begin() + 6 + static_cast<long>(c.lines.size()));
    got.back() = got.back().substr(0, std::min<std::size_t>(got.back().size(), 23));
    EXPECT_EQ(got, c.lines);
  }
}

TEST_F(HardCopy, printer_that_goes_away_ends_the_run_at_the_line_that_was_writing) {
  // A long request; the device is taken away after the banner, the day
  // header and a few dozen rows.
  printer.side.close_after = 3000;
  const Result r = run_dialogue(
      answers(true, "W1AW", "45,0", "90,0", "1", "7,17,1982\r5\rN\r"), dialogue_limit, &printer.side);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out.find("DO YOU WANT THIS DATA FOR ADDITIONAL DATES?"), std::string::npos);

  const std::string report = report_without_address(r.out);
  const char* printer_lines[] = {"510", "520", "1480", "1590", "1830", "1850", "1860"};
  const char* printer_messages[] = {"Device unavailable", "Device timeout", "Out of paper",
                                    "Device fault", "Device I/O error"};
  bool known = false;
  for (const char* message : printer_messages) {
    for (const char* n : printer_lines) {
      known = known || report == std::string("\r\n") + message + " in line " + n +
                                     " of module MOONTRAK at address ";
    }
  }
  EXPECT_TRUE(known) << report;
  // A row, or the page feed after it, failed: the console row was written
  // whole just before.
  const bool after_row = report.find(" in line 1590 ") != std::string::npos ||
                         report.find(" in line 1850 ") != std::string::npos ||
                         report.find(" in line 1860 ") != std::string::npos;
  const std::size_t at = r.out.rfind(report);
  ASSERT_GE(at, 70U);
  if (after_row) {
    EXPECT_TRUE(is_row(r.out.substr(at - 70, 68))) << r.out.substr(at - 70);
  }

  // What reached the printer is the start of the copy the console implies.
  const std::string want = expected_copy(r.out, "W1AW").out;
  EXPECT_GE(printer.side.received.size(), 3000U);
  EXPECT_LT(printer.side.received.size(), want.size());
  EXPECT_EQ(want.substr(0, printer.side.received.size()), printer.side.received);
}

// The printer stops taking data (its reader stops reading, as a printer off
// line with a full buffer does): the write waits 30 seconds, then the run
// ends with "Device timeout" at the line that was writing. A break while it
// waits ends the run at once.
TEST_F(HardCopy, a_printer_that_stops_taking_data_times_out_or_yields_to_the_break) {
  const std::string long_copy = answers(true, "W1AW", "45,0", "90,0", "1", "7,17,1982\r5\rN\r");
  {
    SCOPED_TRACE("the wait runs out");
    const auto started = std::chrono::steady_clock::now();
    const Result r = run_dialogue(long_copy, std::chrono::seconds(150));
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    const std::string report = report_without_address(r.out);
    EXPECT_EQ(report.rfind("\r\nDevice timeout in line ", 0), 0U) << report;
    EXPECT_GE(waited, std::chrono::seconds(30));
    EXPECT_LT(waited, std::chrono::seconds(100));
  }
  {
    SCOPED_TRACE("Ctrl+\\ while it waits");
    detach_printer(printer);
    printer = attach_pty_printer();
    Child s = start_on_terminal();
    ASSERT_TRUE(s.read_until("WHAT IS YOUR NAME OR CALL SIGN ? "));
    s.send(long_copy.substr(0, long_copy.size() - 2));
    // The printer's buffer fills at once; the tables wait on it.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto broke = std::chrono::steady_clock::now();
    s.send("\x1c");
    ASSERT_TRUE(s.read_until("*Break*", std::chrono::milliseconds(10000)))
        << s.screen().substr(s.screen().size() - 300);
    EXPECT_LT(std::chrono::steady_clock::now() - broke, std::chrono::seconds(5));
    const Result r = answer_key_prompt(s);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.screen.find(" in line "), std::string::npos);
  }
}

// Printer paths that are not a printer, and a run that must not touch one.
class PrinterPath : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/moontrack-printer-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    scratch = dir;
  }
  void TearDown() override {
    remove_printer_path();
    std::remove((scratch + "/file").c_str());
    std::remove((scratch + "/fifo").c_str());
    rmdir(scratch.c_str());
  }
  std::string scratch;
};

TEST_F(PrinterPath, hard_copy_without_a_printer_fails_before_the_first_table) {
  const std::string tail =
      "FOR HOW MANY DAYS DO YOU WANT A PRINTOUT ? 1\r\n"
      "\r\n"
      "Device unavailable in line 380 of module MOONTRAK at address ";
  enum class Target { none, regular_file, fifo_without_reader, fifo_with_reader };
  struct Case {
    const char* name;
    Target target;
  } cases[] = {
      {"no printer path", Target::none},
      {"a regular file", Target::regular_file},
      {"a FIFO nobody reads", Target::fifo_without_reader},
      {"a FIFO with a reader", Target::fifo_with_reader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    remove_printer_path();
    const std::string file = scratch + "/file";
    const std::string fifo = scratch + "/fifo";
    int reader = -1;
    if (c.target == Target::regular_file) {
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      close(fd);
      point_printer_at(file);
    }
    if (c.target == Target::fifo_without_reader || c.target == Target::fifo_with_reader) {
      std::remove(fifo.c_str());
      ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
      point_printer_at(fifo);
      if (c.target == Target::fifo_with_reader) {
        reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
      }
    }

    const Result r = run_dialogue(answers(true, "W1AW", "45,0", "90,0", "60",
                                               "7,17,1982\r1\rN\r"));
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_NE(r.out.find("DO YOU WANT HARD COPY (Y/N) ? Y\r\n"), std::string::npos);
    EXPECT_EQ(r.out.find("POSITION OF MOON"), std::string::npos);
    const std::size_t at = r.out.find(tail);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.size(), at + tail.size() + 9 + 2) << "the report is the last line";

    if (c.target == Target::regular_file) {
      struct stat info {};
      ASSERT_EQ(stat(file.c_str(), &info), 0);
      EXPECT_EQ(info.st_size, 0) << "nothing is written to a file in the printer's place";
    }
    if (reader >= 0) {
      char byte = 0;
      EXPECT_LE(read(reader, &byte, 1), 0) << "nothing is written to the FIFO";
      close(reader);
    }
  }
}

TEST_F(PrinterPath, run_without_hard_copy_never_opens_the_printer) {
  // Opening a FIFO that nobody reads fails at once: any attempt to open the
  // printer would end the run with a report.
  const std::string fifo = scratch + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  point_printer_at(fifo);
  const Result r = run_dialogue(
      answers(false, "W1AW", "45,0", "90,0", "60", "7,17,1982\r2\rY\r7,20,1982\r1\rN\r"));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out.find(" in line "), std::string::npos) << r.out;
  const std::string end = "DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)\r\n? N\r\n";
  ASSERT_GE(r.out.size(), end.size());
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
}

}  // namespace
}  // namespace moontrack::e2e
