// SPDX-License-Identifier: GPL-3.0-or-later
// Failure reports: their exact text, how they reach standard output, and the
// program line that a failure of a whole run (answers in, report out) names.
// The runs go through run_session over a console in memory, so no terminal
// or signal state is touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "run/program.h"
#include "run/run_context.h"
#include "console/console.h"
#include "printer/printer_stream.h"
#include "numeric/program_line.h"
#include "numeric/run_failure.h"
#include "console/termination.h"

namespace moontrack {
namespace {

TEST(FailureReport, names_message_line_and_an_address_of_failure_and_line) {
  const struct {
    FailureMessage message;
    std::uint16_t line;
    const char* want;
  } cases[] = {
      {FailureMessage::division_by_zero, 1190,
       "\r\nDivision by zero in line 1190 of module MOONTRAK at address 0001:04A6\r\n"},
      {FailureMessage::overflow, 580, "\r\nOverflow in line 580 of module MOONTRAK at address 0002:0244\r\n"},
      {FailureMessage::illegal_function_call, 1170,
       "\r\nIllegal function call in line 1170 of module MOONTRAK at address 0003:0492\r\n"},
      {FailureMessage::subscript_out_of_range, 1760,
       "\r\nSubscript out of range in line 1760 of module MOONTRAK at address 0004:06E0\r\n"},
      {FailureMessage::input_past_end_of_file, 190,
       "\r\nInput past end of file in line 190 of module MOONTRAK at address 0005:00BE\r\n"},
      {FailureMessage::device_unavailable, 380,
       "\r\nDevice unavailable in line 380 of module MOONTRAK at address 0006:017C\r\n"},
      {FailureMessage::device_timeout, 1590,
       "\r\nDevice timeout in line 1590 of module MOONTRAK at address 0007:0636\r\n"},
      {FailureMessage::out_of_paper, 1850,
       "\r\nOut of paper in line 1850 of module MOONTRAK at address 0008:073A\r\n"},
      {FailureMessage::device_fault, 1860,
       "\r\nDevice fault in line 1860 of module MOONTRAK at address 0009:0744\r\n"},
      // Line 10 (before the first question): no leading zeros in the number.
      {FailureMessage::device_io_error, 10,
       "\r\nDevice I/O error in line 10 of module MOONTRAK at address 000A:000A\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_report_text(RunFailure{c.message, c.line}), c.want);
  }
}

// A console in memory reading `input`; what it writes collects in `out`.
struct MemoryConsole {
  Console console;
  std::string out;
  explicit MemoryConsole(const std::string& input) { init_memory_console(console, input, &out); }
  MemoryConsole(const MemoryConsole&) = delete;
  MemoryConsole& operator=(const MemoryConsole&) = delete;
};

// Collects what the console would have echoed to the printer.
void collect_echo(void* target, unsigned char code) {
  static_cast<std::string*>(target)->push_back(static_cast<char>(code));
}

TEST(FailureReport, report_and_break_go_out_as_they_stand_and_never_to_the_printer_echo) {
  MemoryConsole memory("");
  Console& console = memory.console;
  std::string echoed;
  const bool echo_on = true;
  console.echo_fn = collect_echo;
  console.echo_target = &echoed;
  console.echo_on = &echo_on;

  put_char(console.stream, 'A');
  put_char(console.stream, 'B');
  report_failure(console, RunFailure{FailureMessage::overflow, 1760});
  report_break(console);
  flush_console(console);
  // The report's line end comes although the cursor is not at column 1, and
  // "*Break*" follows with no line end of its own.
  EXPECT_EQ(memory.out, "AB\r\nOverflow in line 1760 of module MOONTRAK at address 0002:06E0\r\n*Break*");
  EXPECT_EQ(echoed, "AB");
  EXPECT_EQ(console.stream.column, 3) << "the report is outside the column keeping";
}

TEST(FailureReport, termination_off_a_terminal_closes_the_printer_and_writes_nothing_more) {
  for (const RunEnd how : {RunEnd::normal, RunEnd::failure, RunEnd::broken, RunEnd::out_of_memory}) {
    MemoryConsole memory("x\r");
    PrinterStream printer;
    init_printer(printer, "/dev/null");
    put_char(printer.stream, 'P');
    ASSERT_TRUE(printer.printer_open);
    put_char(memory.console.stream, 'C');

    EXPECT_EQ(terminate_run(memory.console, printer, how), 0);
    EXPECT_FALSE(printer.printer_open);
    EXPECT_EQ(printer.fd, -1);
    EXPECT_EQ(memory.out, "C") << "no key prompt and no line end when not on a terminal";
  }
}

// A printer that keeps its bytes in memory and notes, for every byte, the
// program line that was running; it can be made to fail at one byte.
struct LinePrinter {
  PrinterStream printer;
  std::string bytes;
  std::vector<std::uint16_t> lines;  // current_line of every byte
  long fail_at = -1;                 // index of the byte that fails, or -1

  LinePrinter() {
    init_printer(printer, "/nonexistent/printer");
    printer.stream.put_char_fn = put;
    printer.stream.put_line_end_fn = end_line;
    printer.stream.device = this;
  }
  LinePrinter(const LinePrinter&) = delete;
  LinePrinter& operator=(const LinePrinter&) = delete;

  static LinePrinter& of(TextStream& s) { return *static_cast<LinePrinter*>(s.device); }
  void send(char c) {
    if (fail_at == static_cast<long>(bytes.size())) raise_failure(FailureMessage::device_timeout);
    bytes.push_back(c);
    lines.push_back(current_line);
  }
  static void put(TextStream& s, unsigned char code) {
    of(s).send(static_cast<char>(code));
    s.column = code == 13 ? 1 : s.column + 1;
  }
  static void end_line(TextStream& s) {
    of(s).send('\r');
    of(s).send('\n');
    s.column = 1;
  }
};

// Runs the answers through the dialogue; returns the console output.
std::string run_answers(const std::string& input, LinePrinter& printer) {
  MemoryConsole memory(input);
  RunContext run{memory.console, printer.printer, RunSettings{}, PageCounters{}};
  run_session(run);
  flush_console(memory.console);
  return memory.out;
}

std::string run_answers(const std::string& input) {
  LinePrinter printer;
  return run_answers(input, printer);
}

// A station, no hard copy, one request.
std::string answers(const std::string& latitude, const std::string& longitude,
                    const std::string& date, const std::string& days) {
  return "TEST\rN\r" + latitude + "\r" + longitude + "\r60\r\r" + date + "\r" + days + "\rN\r";
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(FailureReport, each_reachable_failure_of_a_run_names_the_line_of_its_operation) {
  const std::string row_1400 = "     1400           88.2         76.4            76.6        +19.0 U\r\n";
  const struct {
    const char* name;
    std::string input;
    std::string want_end;  // the end of the console output: report included
  } cases[] = {
      // The station's latitude equals the declination and its longitude the
      // hour angle at 1500 UT, to the last bit: the Moon stands exactly at the
      // zenith, so the elevation's cosine is 0. The 1400 row is the last one.
      {"Moon exactly at the zenith",
       answers("19,8.78194427", "90,59.9127502", "7,17,1982", "1"),
       row_1400 + "\r\nDivision by zero in line 1190 of module MOONTRAK at address 0001:04A6\r\n"},
      {"latitude beyond 2^31 radians", answers("1.3E11,0", "0,0", "7,17,1982", "1"),
       "\r\n\r\nIllegal function call in line 1170 of module MOONTRAK at address 0003:0492\r\n"},
      {"hour term beyond 2^31 radians", answers("0,0", "-1.3E11,0", "7,17,1982", "1"),
       "\r\n\r\nIllegal function call in line 1170 of module MOONTRAK at address 0003:0492\r\n"},
      {"year 1E37 in January", answers("45,0", "90,0", "1,1,1E37", "1"),
       "\r\nOverflow in line 580 of module MOONTRAK at address 0002:0244\r\n"},
      {"year 1E37 in July", answers("45,0", "90,0", "7,1,1E37", "1"),
       "\r\nOverflow in line 670 of module MOONTRAK at address 0002:029E\r\n"},
      {"month 13, two days", answers("45,0", "90,0", "13,17,1982", "2"),
       "\r\n\r\nSubscript out of range in line 1760 of module MOONTRAK at address 0004:06E0\r\n"},
      {"month 12.51 rounds to 13", answers("45,0", "90,0", "12.51,17,1982", "2"),
       "\r\n\r\nSubscript out of range in line 1760 of module MOONTRAK at address 0004:06E0\r\n"},
      {"month -0.51 rounds to -1", answers("45,0", "90,0", "-0.51,17,1982", "2"),
       "\r\n\r\nSubscript out of range in line 1760 of module MOONTRAK at address 0004:06E0\r\n"},
      {"month 40000", answers("45,0", "90,0", "40000,17,1982", "2"),
       "\r\n\r\nOverflow in line 1760 of module MOONTRAK at address 0002:06E0\r\n"},
  };
  for (const auto& c : cases) {
    const std::string out = run_answers(c.input);
    EXPECT_TRUE(ends_with(out, c.want_end)) << c.name << ":\n" << out.substr(out.size() - 300);
  }
  // At the edges of the month table nothing fails.
  for (const char* date : {"12.5,17,1982", "-0.5,17,1982"}) {
    const std::string out = run_answers(answers("45,0", "90,0", date, "2"));
    EXPECT_TRUE(ends_with(out, "DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)\r\n? N\r\n")) << date;
  }
}

// Hard copy for five days from the built-in station (separators on the later
// days, page feeds from rows and from day headers), then a second request.
const std::string hard_copy_run =
    "QX9Z\rY\r60\r\r7,17,1982\r5\rY\r7,22,1982\r1\rN\r";

TEST(FailureReport, printer_output_of_a_run_comes_only_from_the_printer_lines) {
  LinePrinter printer;
  run_answers(hard_copy_run, printer);
  ASSERT_FALSE(printer.bytes.empty());
  const std::set<std::uint16_t> got(printer.lines.begin(), printer.lines.end());
  const std::set<std::uint16_t> want{380, 390, 400, 410, 420, 430, 510, 520,
                                     1480, 1590, 1680, 1730, 1830, 1850, 1860};
  EXPECT_EQ(got, want);
}

TEST(FailureReport, a_printer_failure_names_the_line_of_the_byte_that_failed) {
  LinePrinter clean;
  run_answers(hard_copy_run, clean);
  // The first byte of each printer line's output, failed in turn.
  std::vector<std::pair<std::uint16_t, long>> firsts;
  for (std::size_t i = 0; i < clean.lines.size(); ++i) {
    if (i == 0 || clean.lines[i] != clean.lines[i - 1]) {
      bool seen = false;
      for (const auto& f : firsts) seen = seen || f.first == clean.lines[i];
      if (!seen) firsts.emplace_back(clean.lines[i], static_cast<long>(i));
    }
  }
  ASSERT_EQ(firsts.size(), 15U);
  for (const auto& [line, at] : firsts) {
    LinePrinter failing;
    failing.fail_at = at;
    const std::string out = run_answers(hard_copy_run, failing);
    const std::string want = "\r\nDevice timeout in line " + std::to_string(line) + " of module MOONTRAK";
    EXPECT_NE(out.find(want), std::string::npos) << "byte " << at << " on line " << line;
    EXPECT_EQ(failing.bytes, clean.bytes.substr(0, static_cast<std::size_t>(at)))
        << "the copy stays complete up to the failing byte";
  }
}

}  // namespace
}  // namespace moontrack
