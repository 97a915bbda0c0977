// SPDX-License-Identifier: GPL-3.0-or-later
// The hard copy through the print spooler: a scheduler of the test's own
// with a raw queue to a network printer on loopback that the test reads. The
// job must hold the very bytes a device printer receives; a destination that
// cannot take the job, and a scheduler that goes away, fail as a printer
// port does. A queue with a driver converts the text, and each 66-line page
// of the copy must land on one sheet of Letter and of A4 paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "child_process.h"
#include "private_spooler.h"
#include "program_runner.h"
#include "test_printer.h"

namespace moontrack::e2e {
namespace {

using std::chrono::milliseconds;

#ifdef MOONTRACK_E2E_SPOOLER_BINARY
const std::string default_binary = MOONTRACK_E2E_SPOOLER_BINARY;       // "cups"
const std::string named_binary = MOONTRACK_E2E_NAMED_SPOOLER_BINARY;   // "cups:moontrack-named"
#else
const std::string default_binary;
const std::string named_binary;
#endif
const std::string named_destination = "moontrack-named";

const std::string unavailable_at_380 =
    "\r\nDevice unavailable in line 380 of module MOONTRAK at address 0006:017C\r\n";

// The console output of a run of `binary` against `spooler`, answers from a file.
Child run_against(const std::string& binary, const std::string& setting, const std::string& answers) {
  const int input = temporary_input(answers);
  Child child = start_child(binary, input, output_pipe, {setting});
  close(input);
  wait_child(child, milliseconds(60000));
  return child;
}

// The bytes a device printer receives for the same answers.
std::string device_copy(const std::string& answers) {
  TestPrinter printer = attach_pty_printer();
  run_redirected_watching(answers, printer.side);
  std::string bytes = printer.side.received;
  detach_printer(printer);
  return bytes;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class Spooler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (default_binary.empty()) GTEST_SKIP() << "built without the CUPS client library (Debian: libcups2-dev)";
    spooler = start_private_spooler();
    if (!spooler.missing.empty()) GTEST_SKIP() << spooler.missing;
    setting = spooler_setting(spooler);
    printer = std::make_unique<LoopbackPrinter>();
    ASSERT_EQ(spooler_command(spooler, {"lpadmin", "-p", "station", "-E", "-v", printer->uri()}), "");
    ASSERT_EQ(spooler_command(spooler, {"lpadmin", "-d", "station"}), "");
  }
  void TearDown() override {
    remove_spooler(spooler);
    printer.reset();
  }

  PrivateSpooler spooler;
  std::string setting;
  std::unique_ptr<LoopbackPrinter> printer;
};

TEST_F(Spooler, the_job_holds_the_bytes_a_device_printer_receives) {
  struct Case {
    const char* what;
    std::string answers;
    std::string console_end;
  } cases[] = {
      {"two requests of several days",
       "W1AW\rY\r45,0\r90,0\r10\r\r7,17,1982\r3\rY\r1,10,1990\r2\rN\r", "? N\r\n"},
      {"a run ending in a failure (month 13 after its first day)",
       "W1AW\rY\r45,0\r90,0\r30\r\r13,17,1982\r2\r", " at address 0004:06E0\r\n"},
  };
  std::size_t jobs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Child child = run_against(default_binary, setting, c.answers);
    ASSERT_FALSE(child.timed_out);
    EXPECT_EQ(child.exit_status, 0);
    EXPECT_TRUE(ends_with(child.out, c.console_end)) << child.out.substr(child.out.size() - 200);
    ASSERT_TRUE(printer->wait_for_jobs(++jobs, milliseconds(30000))) << "the job never printed";
    const std::string want = device_copy(c.answers);
    ASSERT_GT(want.size(), 1000U);
    EXPECT_TRUE(printer->jobs().back() == want) << "the job differs from the device copy";
  }
}

TEST_F(Spooler, a_destination_that_cannot_take_the_job_is_device_unavailable_at_line_380) {
  const std::string answers = "W1AW\rY\r45,0\r90,0\r60\r\r7,17,1982\r1\rN\r";
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> before;  // spooler commands first
    const std::string& binary;
    std::string setting;
  } cases[] = {
      {"an unknown destination name", {}, named_binary, setting},
      {"a destination that does not accept jobs",
       {{"lpadmin", "-p", named_destination, "-E", "-v", printer->uri()},
        {"cupsreject", named_destination}},
       named_binary, setting},
      {"no scheduler to reach", {}, default_binary, "CUPS_SERVER=" + spooler.folder + "/none.sock"},
      {"no default destination", {{"lpadmin", "-x", "station"}}, default_binary, setting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& command : c.before) ASSERT_EQ(spooler_command(spooler, command), "");
    const Child child = run_against(c.binary, c.setting, answers);
    ASSERT_FALSE(child.timed_out);
    EXPECT_EQ(child.exit_status, 0);
    EXPECT_TRUE(ends_with(child.out, unavailable_at_380)) << child.out;
    EXPECT_EQ(child.out.find("POSITION OF MOON"), std::string::npos);
  }
  EXPECT_TRUE(printer->jobs().empty());
}

TEST_F(Spooler, a_scheduler_stopped_mid_run_is_a_device_io_error) {
  Child child = start_child(default_binary, input_pipe, output_pipe, {setting});
  send_input(child, "W1AW\rY\r45,0\r90,0\r60\r\r7,17,1982\r1\r");
  ASSERT_TRUE(read_until(child, "ADDITIONAL DATES? (Y/N)\r\n? ", milliseconds(20000))) << child.out;
  stop_spooler(spooler);
  // The two empty lines before the next request's banner are the first the
  // scheduler can no longer take.
  send_input(child, "Y\r7,18,1982\r1\rN\r");
  wait_child(child, milliseconds(30000));
  ASSERT_FALSE(child.timed_out);
  EXPECT_EQ(child.exit_status, 0);
  EXPECT_TRUE(ends_with(child.out,
                        "\r\nDevice I/O error in line 1730 of module MOONTRAK at address 000A:06C2\r\n"))
      << child.out;
}

int pages_of(const std::string& postscript) {
  int pages = 0;
  for (std::size_t at = postscript.find("%%Page:"); at != std::string::npos;
       at = postscript.find("%%Page:", at + 1)) {
    if (at == 0 || postscript[at - 1] == '\n') ++pages;
  }
  return pages;
}

int sheets(long lines, long per_sheet) { return static_cast<int>((lines + per_sheet - 1) / per_sheet); }

// Converted by the spooler's text filter into PostScript for a driver queue:
// the copy, whose pages are 66 lines, fills as many sheets as 66-line sheets
// would hold it, on Letter and on A4 paper alike.
TEST_F(Spooler, a_driver_queue_puts_each_66_line_page_on_one_sheet_of_letter_and_a4) {
  if (access("/usr/lib/cups/filter/texttopdf", X_OK) != 0 ||
      access("/usr/share/cups/drv/sample.drv", R_OK) != 0) {
    GTEST_SKIP() << "the text filter or the sample drivers are missing (Debian: cups)";
  }
  // 25 days every 10 minutes: 2343 lines, which 65- or 67-line sheets would
  // hold on another number of sheets than 66-line ones.
  const std::string answers = "W1AW\rY\r45,0\r90,0\r10\r\r7,17,1982\r25\rN\r";
  const std::string copy = device_copy(answers);
  const long lines = std::count(copy.begin(), copy.end(), '\n');
  ASSERT_NE(sheets(lines, 65), sheets(lines, 66));
  ASSERT_NE(sheets(lines, 67), sheets(lines, 66));

  std::size_t jobs = 0;
  for (const char* paper : {"Letter", "A4"}) {
    SCOPED_TRACE(paper);
    const std::string queue = std::string("generic-") + paper;
    ASSERT_EQ(spooler_command(spooler, {"lpadmin", "-p", queue, "-E", "-v", printer->uri(), "-m",
                                        "drv:///sample.drv/generic.ppd", "-o",
                                        std::string("PageSize=") + paper}),
              "");
    ASSERT_EQ(spooler_command(spooler, {"lpadmin", "-d", queue}), "");
    const Child child = run_against(default_binary, setting, answers);
    ASSERT_EQ(child.exit_status, 0);
    ASSERT_TRUE(printer->wait_for_jobs(++jobs, milliseconds(60000))) << "the job never printed";
    const std::string postscript = printer->jobs().back();
    ASSERT_EQ(postscript.rfind("%!PS", 0), 0U) << "not converted";
    EXPECT_EQ(pages_of(postscript), sheets(lines, 66)) << lines << " lines";
  }
}

}  // namespace
}  // namespace moontrack::e2e
