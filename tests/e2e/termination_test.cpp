// SPDX-License-Identifier: GPL-3.0-or-later
// How a run ends: a failure report on a terminal and off it, signals from
// outside (SIGTERM, SIGHUP, SIGTSTP and SIGCONT, SIGWINCH, SIGPIPE), and the
// terminal and its shared file flags left as they were found.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "table_program.h"
#include "test_printer.h"

namespace moontrack::e2e {
namespace {

using std::chrono::milliseconds;

constexpr std::string_view name_prompt = "WHAT IS YOUR NAME OR CALL SIGN ? ";

// The station's latitude equals the Moon's declination and its longitude the
// Greenwich hour angle at 1500 UT on 1982 July 17, to the last bit: the Moon
// stands exactly at the zenith, and the elevation's cosine is zero.
const std::string zenith_answers =
    "ZEN\rN\r19,8.78194427\r90,59.9127502\r60\r\r7,17,1982\r1\r";
const std::string last_row_before_zenith =
    "     1400           88.2         76.4            76.6        +19.0 U\r\n";
const std::string zenith_report =
    "\r\nDivision by zero in line 1190 of module MOONTRAK at address 0001:04A6\r\n";

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The terminal as the program left it: its settings, and the file status
// flags and SIGIO owner of the open file it shares with the test.
void expect_terminal_given_back(const Child& s, const char* when) {
  EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before())) << when << ": settings not restored";
  const int flags = s.held_terminal_flags();
  EXPECT_EQ(flags & O_ASYNC, 0) << when << ": O_ASYNC left on the shared file";
  EXPECT_EQ(flags & O_NONBLOCK, 0) << when << ": O_NONBLOCK set on the shared file";
  EXPECT_EQ(fcntl(s.held_slave(), F_GETOWN), 0) << when << ": SIGIO owner left behind";
}

Child start_at_name_prompt() {
  Child s = start_on_terminal();
  EXPECT_TRUE(s.read_until(name_prompt));
  return s;
}

TEST(Termination, moon_at_the_zenith_reports_line_1190_then_asks_for_a_key) {
  Child s = start_at_name_prompt();
  s.send(zenith_answers);
  const Result r = answer_key_prompt(s);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(ends_with(r.screen, last_row_before_zenith + zenith_report +
                                      "\r\nHit any key to return to system\r\n"))
      << "the rows up to 1400, an empty line, the report, the prompt; the key is not shown\n"
      << r.screen.substr(r.screen.size() > 400 ? r.screen.size() - 400 : 0);
  expect_terminal_given_back(s, "after the failure");
}

TEST(Termination, keys_typed_before_a_failure_do_not_answer_the_key_prompt) {
  Child s = start_at_name_prompt();
  // Month 13 fails at the end of its first day, after "zz" was typed ahead.
  s.send("W1AW\rN\r45,0\r90,0\r60\r\r13,17,1982\r2\rzz");
  ASSERT_TRUE(s.read_until("Hit any key to return to system"));
  s.drain(milliseconds(1000));
  ASSERT_TRUE(s.running()) << "the typed-ahead keys ended the prompt";
  EXPECT_TRUE(ends_with(s.screen(),
                        "\r\n\r\nSubscript out of range in line 1760 of module MOONTRAK at address "
                        "0004:06E0\r\n\r\nHit any key to return to system"));
  EXPECT_NE(s.screen().find("     2400 "), std::string::npos) << "the first day is complete";
  const Result r = answer_key_prompt(s);
  EXPECT_EQ(r.exit_status, 0);
  expect_terminal_given_back(s, "after the failure");
}

TEST(Termination, off_the_terminal_the_report_ends_the_output_without_a_key_prompt) {
  // Both redirected.
  const Result both = run_dialogue(zenith_answers);
  EXPECT_EQ(both.exit_status, 0);
  EXPECT_TRUE(ends_with(both.out, last_row_before_zenith + zenith_report)) << both.out;

  // Standard input on the terminal, standard output into a file.
  char path[] = "/tmp/moontrack-output-XXXXXX";
  const int out = mkstemp(path);
  ASSERT_GE(out, 0);
  unlink(path);
  Child typed = start_on_terminal(Stream::terminal(), Stream::descriptor(out));
  typed.send(zenith_answers);
  const Result r = typed.wait(milliseconds(10000));
  EXPECT_FALSE(r.timed_out) << "waited for a key although output is not on the terminal";
  EXPECT_EQ(r.exit_status, 0);
  std::string written;
  char buf[65536];
  lseek(out, 0, SEEK_SET);
  for (ssize_t n; (n = read(out, buf, sizeof buf)) > 0;) written.append(buf, static_cast<std::size_t>(n));
  close(out);
  EXPECT_TRUE(ends_with(written, last_row_before_zenith + zenith_report)) << written;
  expect_terminal_given_back(typed, "input on the terminal");

  // Standard input from a file, standard output on the terminal (which is
  // then not in raw mode, so its own output processing applies).
  Child shown = start_on_terminal(Stream::from_bytes(zenith_answers));
  const Result on_screen = shown.wait(milliseconds(10000));
  EXPECT_FALSE(on_screen.timed_out);
  EXPECT_EQ(on_screen.exit_status, 0);
  EXPECT_NE(on_screen.screen.find("Division by zero in line 1190"), std::string::npos);
  EXPECT_EQ(on_screen.screen.find("Hit any key"), std::string::npos);
  expect_terminal_given_back(shown, "output on the terminal");
}

TEST(Termination, sigterm_and_sighup_give_the_terminal_back_and_end_by_the_signal) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    TestPrinter printer = attach_pty_printer();
    Child s = start_at_name_prompt();
    // A long request with hard copy; the printer is not read, so the program
    // soon waits in a write to it, with its console output not yet flushed.
    s.send("QX9Z\rY\r1\r\r7,17,1982\r300\r");
    ASSERT_TRUE(s.read_until("FOR HOW MANY DAYS DO YOU WANT A PRINTOUT ? ")) << sig;
    s.drain(milliseconds(500));
    ASSERT_TRUE(s.running()) << sig;
    s.signal(sig);
    const Result r = s.wait(milliseconds(5000));
    EXPECT_FALSE(r.timed_out) << sig;
    EXPECT_EQ(r.term_signal, sig);
    expect_terminal_given_back(s, sig == SIGTERM ? "SIGTERM" : "SIGHUP");
    detach_printer(printer);
  }
}

TEST(Termination, a_stop_from_outside_hands_the_terminal_back_until_continued) {
  Child s = start_at_name_prompt();
  const struct termios raw = s.terminal_settings();
  ASSERT_FALSE(same_settings(raw, s.settings_before())) << "not in raw mode at the first question";

  s.signal(SIGTSTP);
  int status = 0;
  ASSERT_EQ(waitpid(s.pid(), &status, WUNTRACED), s.pid());
  ASSERT_TRUE(WIFSTOPPED(status));
  expect_terminal_given_back(s, "while stopped");

  // A resize while stopped and another while running disturb nothing.
  s.resize({30, 100});
  s.signal(SIGCONT);
  for (int i = 0; i < 100 && !same_settings(s.terminal_settings(), raw); ++i) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_TRUE(same_settings(s.terminal_settings(), raw)) << "raw mode not taken back";
  EXPECT_NE(s.held_terminal_flags() & O_ASYNC, 0) << "key signals not asked for again";

  s.send("QX9Z\rN\r");
  ASSERT_TRUE(s.read_until("(1-60)? "));
  s.resize({25, 80});
  s.send("60\r\r7,17,1982\r1\r");
  ASSERT_TRUE(s.read_until("DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)\r\n? "));
  EXPECT_NE(s.screen().find("     1500          114.4         61.8            91.0        +19.1 U\r\n"),
            std::string::npos);
  s.send("N\r");
  const Result r = s.wait();
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(ends_with(r.screen, "(Y/N)\r\n? N\r\n")) << "the normal end writes nothing";
  expect_terminal_given_back(s, "after the normal end");
}

// The reader of standard output has gone: the run ends as SIGPIPE would end
// it, but only after its termination steps have given the terminal back.
TEST(Termination, a_closed_standard_output_does_not_end_the_run_with_the_terminal_raw) {
  int out[2];
  // Close-on-exec, so that the program holds no read end of its own.
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  Child s = start_on_terminal(Stream::terminal(), Stream::descriptor(out[1]));
  close(out[0]);  // nobody reads: every write to standard output fails
  close(out[1]);
  s.send("QX9Z\rN\r60\r\r7,17,1982\r1\rN\r");
  const Result r = s.wait(milliseconds(10000));
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.term_signal, SIGPIPE) << "exit status " << r.exit_status << ": " << r.screen;
  expect_terminal_given_back(s, "after writes to a closed pipe");
}

}  // namespace
}  // namespace moontrack::e2e
