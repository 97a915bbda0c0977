// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's keys on a terminal: break (Ctrl+\ and the signals SIGINT and
// SIGQUIT), Ctrl+C, pause (Ctrl+S) and printer echo (Ctrl+P), during the
// tables and while an answer is awaited.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "table_program.h"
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

Child start_at_name_prompt() {
  Child s = start_on_terminal();
  EXPECT_TRUE(s.read_until(name_prompt));
  return s;
}

// Reads until the screen holds at least `size` bytes and a line end after them.
bool wait_for_size(Child& s, std::size_t size) { return s.read_until("\r\n", milliseconds(20000), size); }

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

// The text rows a terminal shows after receiving `bytes` (trailing blanks
// removed), with every row the output ever reached, for checking where the
// cursor put things. Follows printable UTF-8 characters (one cell each), CR,
// LF, BS, ESC [ n A/B/C/D and the pending wrap after column `width`; other
// controls and sequences are skipped.
std::vector<std::string> screen_rows(std::string_view bytes, int width = 80) {
  std::vector<std::vector<std::string>> rows(1);
  std::size_t row = 0;
  int col = 0;
  bool wrap_pending = false;
  std::size_t last_row = 0;  // the cell written last, for UTF-8 continuation bytes
  int last_col = -1;
  auto cell = [&](std::size_t r, int c) -> std::string& {
    if (rows.size() <= r) rows.resize(r + 1);
    auto& cells = rows[r];
    if (cells.size() <= static_cast<std::size_t>(c)) cells.resize(static_cast<std::size_t>(c) + 1, " ");
    return cells[static_cast<std::size_t>(c)];
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      int n = 0;
      bool has_n = false;
      while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' || bytes[j] == '?')) {
        if (bytes[j] >= '0' && bytes[j] <= '9') {
          n = n * 10 + (bytes[j] - '0');
          has_n = true;
        }
        ++j;
      }
      if (j >= bytes.size()) break;
      if (!has_n) n = 1;
      switch (bytes[j]) {
        case 'A': row = row >= static_cast<std::size_t>(n) ? row - static_cast<std::size_t>(n) : 0; break;
        case 'B': row += static_cast<std::size_t>(n); break;
        case 'C': col = std::min(width - 1, col + n); break;
        case 'D': col = std::max(0, col - n); break;
        default: break;
      }
      wrap_pending = false;
      i = j;
      continue;
    }
    if (b >= 0x80 && b < 0xc0) {  // continuation of the character just written
      if (last_col >= 0) cell(last_row, last_col).push_back(static_cast<char>(b));
      continue;
    }
    switch (b) {
      case '\r': col = 0; wrap_pending = false; continue;
      case '\n': ++row; wrap_pending = false; continue;
      case '\b': if (col > 0) --col; wrap_pending = false; continue;
      default: break;
    }
    if (b < 0x20 || b == 0x7f) continue;
    if (wrap_pending) {
      ++row;
      col = 0;
      wrap_pending = false;
    }
    cell(row, col) = std::string(1, static_cast<char>(b));
    last_row = row;
    last_col = col;
    if (col == width - 1) {
      wrap_pending = true;
    } else {
      ++col;
    }
  }
  if (rows.size() < row + 1) rows.resize(row + 1);  // the cursor's row, even when empty
  std::vector<std::string> text;
  for (const auto& cells : rows) {
    std::string line;
    for (const auto& c : cells) line += c;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text.push_back(line);
  }
  return text;
}

struct Sender {
  const char* name;
  std::function<void(Child&)> send;
};

const Sender break_senders[] = {
    {"Ctrl+\\", [](Child& s) { s.send("\x1c"); }},
    {"SIGINT", [](Child& s) { s.signal(SIGINT); }},
    {"SIGQUIT", [](Child& s) { s.signal(SIGQUIT); }},
};

TEST(OperatorKeys, break_during_the_tables_ends_the_run_after_the_line_being_written) {
  for (const Sender& brk : break_senders) {
    Child s = start_at_name_prompt();
    s.send(long_request(100));
    ASSERT_TRUE(s.read_until(column_heading)) << brk.name;
    ASSERT_TRUE(wait_for_size(s, s.screen().size() + 20000)) << brk.name;
    brk.send(s);
    const Result r = answer_key_prompt(s);
    EXPECT_EQ(r.exit_status, 0) << brk.name;
    expect_break_after_a_whole_line(r.screen);
    EXPECT_EQ(r.screen.find("ADDITIONAL DATES"), std::string::npos) << brk.name;
    EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before())) << brk.name << ": terminal not restored";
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
      {{"Ctrl+C", [](Child& s) { s.send("\x03"); }},
       "WHAT IS YOUR NAME OR CALL SIGN ? W1AW*Break*"},
      {break_senders[0], "WHAT IS YOUR NAME OR CALL SIGN ? W1*Break*"},
      {break_senders[1], "WHAT IS YOUR NAME OR CALL SIGN ? W1*Break*"},
  };
  for (const auto& c : cases) {
    Child s = start_at_name_prompt();
    s.send("W1AW\x1b[D\x1b[D");
    s.drain(milliseconds(200));
    c.brk.send(s);
    const Result r = answer_key_prompt(s);
    EXPECT_EQ(r.exit_status, 0) << c.brk.name;
    const std::vector<std::string> rows = screen_rows(r.screen);
    ASSERT_GE(rows.size(), 3U) << c.brk.name;
    // The rows: ..., the answer row, "Hit any key ...", the empty row after it.
    EXPECT_EQ(rows[rows.size() - 3], c.want_row) << c.brk.name;
    EXPECT_EQ(rows[rows.size() - 2], "Hit any key to return to system") << c.brk.name;
    EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before())) << c.brk.name;
  }
}

TEST(OperatorKeys, ctrl_c_typed_during_the_tables_waits_for_the_next_question) {
  Child s = start_at_name_prompt();
  s.send(long_request(20));
  ASSERT_TRUE(s.read_until(column_heading));
  s.send("\x03");
  const Result r = answer_key_prompt(s);
  EXPECT_EQ(r.exit_status, 0);
  // The tables run to their end: the twentieth day is there, and the
  // question after it shows its prompt and then the break.
  EXPECT_NE(r.screen.find("POSITION OF MOON ON  8 / 5 / 1982"), std::string::npos);
  EXPECT_NE(r.screen.find("DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)\r\n"
                          "? *Break*\r\nHit any key to return to system\r\n"),
            std::string::npos);
  EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before()));
}

TEST(OperatorKeys, pause_stops_the_tables_until_a_further_key_which_only_ends_it) {
  const Sender resumers[] = {
      {"a letter", [](Child& s) { s.send("x"); }},
      break_senders[0],  // a break during a pause only ends the pause
      break_senders[1],
  };
  for (const Sender& resume : resumers) {
    Child s = start_at_name_prompt();
    s.send(long_request(200));
    ASSERT_TRUE(s.read_until(column_heading)) << resume.name;
    s.send("\x13");
    s.drain(milliseconds(500));
    const std::size_t paused_at = s.screen().size();
    s.drain(milliseconds(1000));
    EXPECT_EQ(s.screen().size(), paused_at) << resume.name << ": output went on during the pause";
    ASSERT_TRUE(s.running()) << resume.name;

    resume.send(s);
    ASSERT_TRUE(wait_for_size(s, paused_at + 100000)) << resume.name << ": no output after the pause";
    EXPECT_EQ(s.screen().find("*Break*"), std::string::npos) << resume.name;

    s.send("\x1c");
    const Result r = answer_key_prompt(s);
    EXPECT_EQ(r.exit_status, 0) << resume.name;
    expect_break_after_a_whole_line(r.screen);
    EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before())) << resume.name;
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
    Child s = start_at_name_prompt();
    for (const std::string& burst : c.bursts) {
      s.send(burst);
      s.drain(milliseconds(200));
    }
    ASSERT_TRUE(s.read_until("DO YOU WANT HARD COPY (Y/N) ? ")) << c.name;
    s.send("N\r");
    EXPECT_TRUE(s.read_until("(1-60)? ")) << c.name;
    EXPECT_EQ(s.screen().find("LATITUDE IN DEGREES"), std::string::npos) << c.name;
  }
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
  Child s = start_at_name_prompt();
  // Hard copy on; the echo switched on in the day-count answer and off in
  // the answer after the first request.
  s.send("QX9Z\rY\r60\r\r7,17,1982\r\x10" "1\r");
  ASSERT_TRUE(s.read_until("ADDITIONAL DATES? (Y/N)\r\n? "));
  pump();
  s.send("\x10Y\r7,18,1982\r1\r");
  ASSERT_TRUE(s.read_until("POSITION OF MOON ON  7 / 18 / 1982"));
  ASSERT_TRUE(s.read_until("ADDITIONAL DATES? (Y/N)\r\n? ", milliseconds(20000), s.screen().rfind("7 / 18 / 1982")));
  pump();
  s.send("N\r");
  const Result r = s.wait();
  EXPECT_EQ(r.exit_status, 0);
  s.drain(milliseconds(100));
  pump();

  const std::vector<std::string> lines = split_lines(printed);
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
  const std::size_t day_start = r.screen.find("7 / 17 / 1982");
  const std::size_t day_end = r.screen.find("ADDITIONAL DATES", day_start);
  ASSERT_NE(day_end, std::string::npos);
  int console_rows = 0;
  for (const std::string& line : split_lines(r.screen.substr(day_start, day_end - day_start))) {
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
  EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before()));
  detach_printer(printer);
}

TEST(OperatorKeys, with_input_redirected_only_the_break_signals_count) {
  // The break, pause and echo bytes in the input are no keys.
  Child s = start_on_terminal(Stream::from_bytes("QX9Z\rN\r\x1c\x13\x10" "1\r\r7,17,1982\r100\rN\r"));
  ASSERT_TRUE(s.read_until("UTC FOLLOWS:"));
  ASSERT_TRUE(wait_for_size(s, s.screen().size() + 20000));
  s.signal(SIGINT);
  const Result r = s.wait(milliseconds(5000));
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  // Standard output is the terminal, not in raw mode: its own output
  // processing turns every line end into 13 13 10.
  EXPECT_NE(r.screen.find("\r\r\n*Break*"), std::string::npos);
  EXPECT_EQ(r.screen.find("Hit any key"), std::string::npos);
  EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before()));
}

}  // namespace
}  // namespace moontrack::e2e
