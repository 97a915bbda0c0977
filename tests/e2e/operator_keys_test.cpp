// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's keys on a terminal: break (Ctrl+\ and the signals SIGINT and
// SIGQUIT), Ctrl+C, pause (Ctrl+S) and printer echo (Ctrl+P), during the
// tables and while an answer is awaited.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "program_runner.h"
#include "test_printer.h"

namespace moontrack::e2e {
namespace {

using std::chrono::milliseconds;

constexpr std::string_view name_prompt = "WHAT IS YOUR NAME OR CALL SIGN ? ";
const std::string column_heading =
    "      UTC           AZ            EL             GHA          DEC";

// The built-in station at a 1-minute increment for `days` days: tables long
// enough to be interrupted.
std::string long_request(int days) {
  return "QX9Z\rN\r1\r\r7,17,1982\r" + std::to_string(days) + "\r";
}

PtySession start_at_name_prompt() {
  PtySession s = start_on_held_pty();
  EXPECT_TRUE(wait_for(s, name_prompt));
  return s;
}

// Reads until the screen holds at least `size` bytes and a line end after them.
bool wait_for_size(PtySession& s, std::size_t size) { return wait_for(s, "\r\n", size); }

bool running(const PtySession& s) {
  int status = 0;
  return waitpid(s.pid, &status, WNOHANG) == 0;
}

// The complete line before "*Break*": the break waits for the running line.
void expect_break_after_a_whole_line(const std::string& screen) {
  const std::size_t at = screen.find("\r\n*Break*\r\nHit any key to return to system");
  ASSERT_NE(at, std::string::npos) << "*Break* not at the start of a line";
  const std::size_t start = screen.rfind("\r\n", at - 1);
  ASSERT_NE(start, std::string::npos);
  const std::string before = screen.substr(start + 2, at - start - 2);
  const bool whole = before.empty() || before.size() == 68 || before == column_heading ||
                     before.rfind("    POSITION OF MOON ON ", 0) == 0;
  EXPECT_TRUE(whole) << "line cut by the break: \"" << before << "\"";
}

struct Sender {
  const char* name;
  std::function<void(PtySession&)> send;
};

const Sender break_senders[] = {
    {"Ctrl+\\", [](PtySession& s) { send_keys(s, "\x1c"); }},
    {"SIGINT", [](PtySession& s) { kill(s.pid, SIGINT); }},
    {"SIGQUIT", [](PtySession& s) { kill(s.pid, SIGQUIT); }},
};

TEST(OperatorKeys, break_during_the_tables_ends_the_run_after_the_line_being_written) {
  for (const Sender& brk : break_senders) {
    PtySession s = start_at_name_prompt();
    send_keys(s, long_request(100));
    ASSERT_TRUE(wait_for(s, column_heading)) << brk.name;
    ASSERT_TRUE(wait_for_size(s, s.screen.size() + 20000)) << brk.name;
    brk.send(s);
    const RunResult r = answer_key_prompt(s);
    EXPECT_EQ(r.exit_status, 0) << brk.name;
    expect_break_after_a_whole_line(r.output);
    EXPECT_EQ(r.output.find("ADDITIONAL DATES"), std::string::npos) << brk.name;
    EXPECT_TRUE(same_settings(pty_settings(s), s.before)) << brk.name << ": terminal not restored";
    end_session(s);
  }
}

TEST(OperatorKeys, break_while_an_answer_is_awaited_writes_break_where_it_belongs) {
  // "W1AW" typed, the cursor moved back over "AW". Ctrl+C first takes the
  // cursor to the end of the text; the break key and signal write at the
  // editing cursor.
  const struct {
    Sender brk;
    const char* want_row;
  } cases[] = {
      {{"Ctrl+C", [](PtySession& s) { send_keys(s, "\x03"); }},
       "WHAT IS YOUR NAME OR CALL SIGN ? W1AW*Break*"},
      {break_senders[0], "WHAT IS YOUR NAME OR CALL SIGN ? W1*Break*"},
      {break_senders[1], "WHAT IS YOUR NAME OR CALL SIGN ? W1*Break*"},
  };
  for (const auto& c : cases) {
    PtySession s = start_at_name_prompt();
    send_keys(s, "W1AW\x1b[D\x1b[D");
    drain(s, milliseconds(200));
    c.brk.send(s);
    const RunResult r = answer_key_prompt(s);
    EXPECT_EQ(r.exit_status, 0) << c.brk.name;
    const std::vector<std::string> rows = screen_rows(r.output);
    ASSERT_GE(rows.size(), 3U) << c.brk.name;
    // The rows: ..., the answer row, "Hit any key ...", the empty row after it.
    EXPECT_EQ(rows[rows.size() - 3], c.want_row) << c.brk.name;
    EXPECT_EQ(rows[rows.size() - 2], "Hit any key to return to system") << c.brk.name;
    EXPECT_TRUE(same_settings(pty_settings(s), s.before)) << c.brk.name;
    end_session(s);
  }
}

TEST(OperatorKeys, ctrl_c_typed_during_the_tables_waits_for_the_next_question) {
  PtySession s = start_at_name_prompt();
  send_keys(s, long_request(20));
  ASSERT_TRUE(wait_for(s, column_heading));
  send_keys(s, "\x03");
  const RunResult r = answer_key_prompt(s);
  EXPECT_EQ(r.exit_status, 0);
  // The tables run to their end: the twentieth day is there, and the
  // question after it shows its prompt and then the break.
  EXPECT_NE(r.output.find("POSITION OF MOON ON  8 / 5 / 1982"), std::string::npos);
  EXPECT_NE(r.output.find("DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)\r\n"
                          "? *Break*\r\nHit any key to return to system\r\n"),
            std::string::npos);
  EXPECT_TRUE(same_settings(pty_settings(s), s.before));
  end_session(s);
}

TEST(OperatorKeys, pause_stops_the_tables_until_a_further_key_which_only_ends_it) {
  const Sender resumers[] = {
      {"a letter", [](PtySession& s) { send_keys(s, "x"); }},
      break_senders[0],  // a break during a pause only ends the pause
      break_senders[1],
  };
  for (const Sender& resume : resumers) {
    PtySession s = start_at_name_prompt();
    send_keys(s, long_request(200));
    ASSERT_TRUE(wait_for(s, column_heading)) << resume.name;
    send_keys(s, "\x13");
    drain(s, milliseconds(500));
    const std::size_t paused_at = s.screen.size();
    drain(s, milliseconds(1000));
    EXPECT_EQ(s.screen.size(), paused_at) << resume.name << ": output went on during the pause";
    ASSERT_TRUE(running(s)) << resume.name;

    resume.send(s);
    ASSERT_TRUE(wait_for_size(s, paused_at + 100000)) << resume.name << ": no output after the pause";
    EXPECT_EQ(s.screen.find("*Break*"), std::string::npos) << resume.name;

    send_keys(s, "\x1c");
    const RunResult r = answer_key_prompt(s);
    EXPECT_EQ(r.exit_status, 0) << resume.name;
    expect_break_after_a_whole_line(r.output);
    EXPECT_TRUE(same_settings(pty_settings(s), s.before)) << resume.name;
    end_session(s);
  }
}

TEST(OperatorKeys, the_key_that_ends_a_pause_in_an_answer_is_discarded) {
  // Whether the pause key and the next key come apart or together, the
  // answer is "QX9Z", the built-in station, which skips the position questions.
  const struct {
    const char* name;
    std::vector<std::string> bursts;
  } cases[] = {
      {"apart", {"\x13", "q", "QX9Z\r"}},
      {"together", {"\x13qQX9Z\r"}},
  };
  for (const auto& c : cases) {
    PtySession s = start_at_name_prompt();
    for (const std::string& burst : c.bursts) {
      send_keys(s, burst);
      drain(s, milliseconds(200));
    }
    ASSERT_TRUE(wait_for(s, "DO YOU WANT HARD COPY (Y/N) ? ")) << c.name;
    send_keys(s, "N\r");
    EXPECT_TRUE(wait_for(s, "(1-60)? ")) << c.name;
    EXPECT_EQ(s.screen.find("LATITUDE IN DEGREES"), std::string::npos) << c.name;
    end_session(s);
  }
}

// Lines of printer output, split at 13 10.
std::vector<std::string> printer_lines(const std::string& bytes) {
  std::vector<std::string> lines = split_lines(bytes);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool is_row(const std::string& line) { return line.size() == 68 && line[8] != ' '; }

TEST(OperatorKeys, echo_key_copies_the_console_to_the_printer_until_pressed_again) {
  TestPrinter printer = attach_pty_printer();
  std::string printed;
  auto pump = [&] {
    char buf[65536];
    for (ssize_t n; (n = read(printer.side.fd, buf, sizeof buf)) > 0;) {
      printed.append(buf, static_cast<std::size_t>(n));
    }
  };
  PtySession s = start_at_name_prompt();
  // Hard copy on; the echo switched on in the day-count answer and off in
  // the answer after the first request.
  send_keys(s, "QX9Z\rY\r60\r\r7,17,1982\r\x10" "1\r");
  ASSERT_TRUE(wait_for(s, "ADDITIONAL DATES? (Y/N)\r\n? "));
  pump();
  send_keys(s, "\x10Y\r7,18,1982\r1\r");
  ASSERT_TRUE(wait_for(s, "POSITION OF MOON ON  7 / 18 / 1982"));
  ASSERT_TRUE(wait_for(s, "ADDITIONAL DATES? (Y/N)\r\n? ", s.screen.rfind("7 / 18 / 1982")));
  pump();
  send_keys(s, "N\r");
  const RunResult r = wait_exit(s);
  EXPECT_EQ(r.exit_status, 0);
  drain(s, milliseconds(100));
  pump();

  const std::vector<std::string> lines = printer_lines(printed);
  std::size_t second_day = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("POSITION OF MOON ON  7 / 18 / 1982") != std::string::npos) second_day = i;
  }
  ASSERT_LT(second_day, lines.size()) << printed;
  // While the echo is on every row reaches the printer twice: the console's
  // row, then the hard copy's.
  int first_rows = 0;
  for (std::size_t i = 0; i < second_day; ++i) {
    if (!is_row(lines[i])) continue;
    ++first_rows;
    ASSERT_LT(i + 1, second_day);
    EXPECT_EQ(lines[i + 1], lines[i]) << "row " << i << " not echoed";
    ++i;
  }
  // As many as the console showed for the first day.
  const std::size_t day_start = r.output.find("7 / 17 / 1982");
  const std::size_t day_end = r.output.find("ADDITIONAL DATES", day_start);
  ASSERT_NE(day_end, std::string::npos);
  int console_rows = 0;
  for (const std::string& line : split_lines(r.output.substr(day_start, day_end - day_start))) {
    if (is_row(line)) ++console_rows;
  }
  EXPECT_GT(console_rows, 10);
  EXPECT_EQ(first_rows, console_rows);
  int second_rows = 0;
  for (std::size_t i = second_day; i < lines.size(); ++i) {
    if (!is_row(lines[i])) continue;
    ++second_rows;
    if (i + 1 < lines.size()) {
      EXPECT_NE(lines[i + 1], lines[i]) << "row " << i << " echoed";
    }
  }
  EXPECT_GT(second_rows, 10);
  EXPECT_TRUE(same_settings(pty_settings(s), s.before));
  end_session(s);
  detach_printer(printer);
}

TEST(OperatorKeys, with_input_redirected_only_the_break_signals_count) {
  // The break, pause and echo bytes in the input are no keys.
  const int in = temporary_input("QX9Z\rN\r\x1c\x13\x10" "1\r\r7,17,1982\r100\rN\r");
  PtySession s = start_on_held_pty(in, -1);
  close(in);
  ASSERT_TRUE(wait_for(s, "UTC FOLLOWS:"));
  ASSERT_TRUE(wait_for_size(s, s.screen.size() + 20000));
  kill(s.pid, SIGINT);
  const RunResult r = wait_exit(s, milliseconds(5000));
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  // Standard output is the terminal, not in raw mode: its own output
  // processing turns every line end into 13 13 10.
  EXPECT_NE(r.output.find("\r\r\n*Break*"), std::string::npos);
  EXPECT_EQ(r.output.find("Hit any key"), std::string::npos);
  EXPECT_TRUE(same_settings(pty_settings(s), s.before));
  end_session(s);
}

}  // namespace
}  // namespace moontrack::e2e
