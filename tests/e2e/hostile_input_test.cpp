// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program fed hostile input: bytes that are no keys, lines far
// longer than an answer, input without line ends or ending inside a quoted
// field, answers that push the clock and the day count to their limits, and
// on a terminal bytes that must never reach the screen as controls. Every run
// must end by itself, with exit status 0, in the way the dialogue promises:
// a refusal and the question again, the "Input past end of file" report, or
// the normal end.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "table_program.h"

namespace moontrack::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view home_summary = "LATITUDE:  33 - 47.1  LONGITUDE:  118 - 5.95 ";
constexpr std::string_view latitude_prompt = "WHAT IS THE LATITUDE IN DEGREES, MINUTES? ";
constexpr std::string_view normal_end = "DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)\r\n? N\r\n";

// The rest of one request for the built-in station after its name answer.
constexpr std::string_view home_request = "N\r60\r\r7,17,1982\r1\rN\r";

std::string eof_report(int line) {
  return "Input past end of file in line " + std::to_string(line) + " of module MOONTRAK at address ";
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The last `n` lines of the output.
std::vector<std::string> last_lines(const std::string& output, std::size_t n) {
  std::vector<std::string> lines = split_lines(output);
  if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(n));
  return lines;
}

void expect_clean_exit(const Result& r, const std::string& name) {
  EXPECT_FALSE(r.timed_out) << name;
  EXPECT_EQ(r.term_signal, 0) << name;
  EXPECT_EQ(r.exit_status, 0) << name;
}

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HostileInput, bytes_that_are_no_keys_are_left_out_of_the_answer) {
  // Byte 0, the control codes without a meaning in an answer (1..31 but 3, 8,
  // 9, 10, 13 and 27) and 253..255 are not entered; what is left of the name
  // is exactly QX9Z, the built-in station.
  std::string controls;
  for (int b = 1; b < 32; ++b) {
    if (b != 3 && b != 8 && b != 9 && b != 10 && b != 13 && b != 27) controls.push_back(static_cast<char>(b));
  }
  struct Case {
    const char* name;
    std::string input;
  } cases[] = {
      {"NUL bytes", std::string("\0Q\0X9Z\0\0\r", 9) + std::string(home_request)},
      {"control codes", "Q" + controls + "X9Z" + controls + "\r" + std::string(home_request)},
      {"bytes 253 to 255", "QX\xFD\xFE\xFF" "9Z\r" + std::string(home_request)},
  };
  for (const Case& c : cases) {
    const Result r = run_dialogue(c.input, 30s);
    expect_clean_exit(r, c.name);
    EXPECT_NE(r.out.find("WHAT IS YOUR NAME OR CALL SIGN ? QX9Z\r\n"), std::string::npos) << c.name;
    EXPECT_NE(r.out.find(home_summary), std::string::npos) << c.name;
    EXPECT_TRUE(ends_with(r.out, normal_end)) << c.name;
  }
}

TEST(HostileInput, bytes_128_to_252_are_a_name_but_no_number) {
  std::string high;
  for (int b = 128; b <= 252; ++b) high.push_back(static_cast<char>(b));
  const Result r = run_dialogue(high + "\rN\r" + high + "\r33,47.1\r118,5.95\r60\r\r7,17,1982\r1\rN\r", 30s);
  expect_clean_exit(r, "high bytes");
  // The name is taken and printed as its bytes; as a latitude it is refused.
  EXPECT_NE(r.out.find("MOON TRACKING DATA COMPUTED FOR \r\n" + high.substr(0, 80)), std::string::npos);
  EXPECT_NE(r.out.find("\r\n\r\nRedo from start\r\nWHAT IS THE LATITUDE IN DEGREES, MINUTES? 33,47.1\r\n"),
            std::string::npos);
  EXPECT_TRUE(ends_with(r.out, normal_end));
}

TEST(HostileInput, a_line_of_100000_bytes_is_cut_to_255_characters) {
  const std::string long_name(100000, 'X');
  const std::string long_number(100000, '9');

  // As a name: the first 255 characters are the answer and the run goes on.
  const Result name = run_dialogue(long_name + "\rN\r10,0\r20,0\r60\r\r7,17,1982\r1\rN\r", 30s);
  expect_clean_exit(name, "long name");
  EXPECT_NE(name.out.find("MOON TRACKING DATA COMPUTED FOR \r\n" + std::string(80, 'X') + "\r\n" +
                             std::string(80, 'X') + "\r\n" + std::string(80, 'X') + "\r\n" +
                             std::string(15, 'X') + "\r\n"),
            std::string::npos);
  EXPECT_TRUE(ends_with(name.out, normal_end));

  // As a latitude: 255 nines overflow, the question is put again, and the
  // input then ends there.
  const Result number = run_dialogue("W1AW\rN\r" + long_number + "\r", 30s);
  expect_clean_exit(number, "long number");
  const std::vector<std::string> tail = last_lines(number.out, 4);
  ASSERT_EQ(tail.size(), 4U);
  EXPECT_EQ(tail[0], "Overflow");
  EXPECT_EQ(tail[1], "Redo from start");
  EXPECT_EQ(tail[2], latitude_prompt);
  EXPECT_EQ(tail[3].rfind(eof_report(230), 0), 0U) << tail[3];
}

TEST(HostileInput, input_without_a_line_end_is_one_unfinished_answer) {
  struct Case {
    const char* name;
    std::string input;
    int line;
  } cases[] = {
      {"a whole dialogue on one line", "QX9Z N 60  7,17,1982 1 N", 190},
      {"100000 bytes without a line end", std::string(100000, 'A'), 190},
      {"ends inside a quoted name", "\"QX9Z", 190},
      {"ends inside a quoted increment", "QX9Z\rN\r\"60", 280},
      {"ends inside a quoted near-horizon answer", "QX9Z\rN\r60\r\"H", 320},
  };
  for (const Case& c : cases) {
    const Result r = run_dialogue(c.input, 30s);
    expect_clean_exit(r, c.name);
    const std::vector<std::string> tail = last_lines(r.out, 2);
    ASSERT_EQ(tail.size(), 2U) << c.name;
    EXPECT_TRUE(ends_with(tail[0], "? ")) << c.name << ": [" << tail[0] << "]";
    EXPECT_EQ(tail[1].rfind(eof_report(c.line), 0), 0U) << c.name << ": [" << tail[1] << "]";
  }
}

TEST(HostileInput, a_quote_left_open_runs_to_the_end_of_the_answer) {
  // The name "QX9Z typed after an opening quote is QX9Z: the built-in station.
  const Result r = run_dialogue("\"QX9Z\r" + std::string(home_request), 30s);
  expect_clean_exit(r, "open quote");
  EXPECT_NE(r.out.find(home_summary), std::string::npos);
  EXPECT_TRUE(ends_with(r.out, normal_end));
}

TEST(HostileInput, every_day_ends_after_one_row_at_2400) {
  // Increments whose rounded overshoot past 2400 comes out short of one step:
  // the day still ends after its 2400 row (the Moon is up then on both dates).
  for (const char* step : {"2.7", "13.7", "59.9", "7"}) {
    const Result r = run_dialogue("QX9Z\rN\r" + std::string(step) + "\r\r7,17,1982\r2\rN\r", 10s);
    expect_clean_exit(r, step);
    EXPECT_EQ(count(r.out, "\r\n     2400 "), 2U) << "increment " << step;
    EXPECT_TRUE(ends_with(r.out, normal_end)) << "increment " << step;
  }
}

TEST(HostileInput, answers_that_would_never_end_a_day_or_a_request_are_refused) {
  struct Case {
    const char* name;
    std::string input;
    const char* refused_line;
  } cases[] = {
      // A clock near 2400 cannot move by so little a float step.
      {"increment 0.00005", "QX9Z\rN\r0.00005\r60\r\r7,17,1982\r1\rN\r",
       "WHAT IS THE DESIRED PRINTING INCREMENT IN MINUTES (1-60)? 0.00005"},
      {"increment 1E-30", "QX9Z\rN\r1E-30\r60\r\r7,17,1982\r1\rN\r",
       "WHAT IS THE DESIRED PRINTING INCREMENT IN MINUTES (1-60)? 1E-30"},
      // Above 2^24 a float day count minus one can round back to itself.
      {"day count 30000000", "QX9Z\rN\r60\r\r7,17,1982\r30000000\r1\rN\r",
       "FOR HOW MANY DAYS DO YOU WANT A PRINTOUT ? 30000000"},
  };
  for (const Case& c : cases) {
    const Result r = run_dialogue(c.input, 10s);
    expect_clean_exit(r, c.name);
    EXPECT_NE(r.out.find(std::string(c.refused_line) + "\r\n\r\nRedo from start\r\n"), std::string::npos)
        << c.name;
    EXPECT_TRUE(ends_with(r.out, normal_end)) << c.name;
  }
}

// The bytes the program wrote to the terminal, checked for controls: ESC only
// as the answer view's cursor moves (ESC [ n A, B, C or D), no raw control
// byte but CR, LF and BEL, and no C1 control among the UTF-8 characters.
std::string screen_faults(std::string_view screen) {
  std::string faults;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    const auto b = static_cast<unsigned char>(screen[i]);
    if (b == 27) {
      std::size_t j = i + 1;
      bool ok = j < screen.size() && screen[j] == '[';
      ++j;
      const std::size_t digits_from = j;
      while (ok && j < screen.size() && screen[j] >= '0' && screen[j] <= '9') ++j;
      ok = ok && j > digits_from && j < screen.size() && std::string_view("ABCD").find(screen[j]) != std::string_view::npos;
      if (!ok) faults += "escape sequence at " + std::to_string(i) + "; ";
      i = j;
    } else if ((b < 32 && b != '\r' && b != '\n' && b != 7) || b == 127) {
      faults += "control byte " + std::to_string(b) + " at " + std::to_string(i) + "; ";
    } else if (b == 0xC2 && i + 1 < screen.size() && static_cast<unsigned char>(screen[i + 1]) < 0xA0) {
      faults += "C1 control at " + std::to_string(i) + "; ";
    }
  }
  return faults;
}

TEST(HostileInput, typed_bytes_never_reach_the_terminal_as_controls) {
  Child s = start_on_terminal();
  const std::string_view prompt = "WHAT IS YOUR NAME OR CALL SIGN ? ";
  ASSERT_TRUE(s.read_until(prompt));
  const std::size_t from = s.screen().find(prompt) + prompt.size();

  // Every byte but the keys (Ctrl+C, Enter, Esc, Backspace, Tab, the echo,
  // pause and break keys), slowly enough to be read one by one.
  std::string typed;
  for (int b = 1; b < 32; ++b) {
    if (b != 3 && b != 13 && b != 27 && b != 8 && b != 9 && b != 16 && b != 19 && b != 28) {
      typed.push_back(static_cast<char>(b));
    }
  }
  for (int b = 127; b <= 255; ++b) typed.push_back(static_cast<char>(b));
  for (std::size_t i = 0; i < typed.size(); i += 16) {
    s.send(std::string_view(typed).substr(i, 16));
    s.drain(30ms);
  }
  s.send("\r");
  ASSERT_TRUE(s.read_until("DO YOU WANT HARD COPY (Y/N) ? ", 20s, from));
  s.send("\x03");
  ASSERT_TRUE(s.read_until("Hit any key to return to system", 20s, from));
  const std::size_t until = s.screen().find("*Break*", from);
  ASSERT_NE(until, std::string::npos);
  const std::string shown = s.screen().substr(from, until - from);
  // The key prompt discards what is typed during its short pause.
  s.drain(600ms);
  s.send("x");
  const Result r = s.wait();
  expect_clean_exit(r, "terminal");

  EXPECT_EQ(screen_faults(shown), "");
  // The answer's high bytes are shown as their glyphs: 128 is C with cedilla
  // and 252 superscript n.
  EXPECT_NE(shown.find("\xC3\x87"), std::string::npos);
  EXPECT_NE(shown.find("\xE2\x81\xBF"), std::string::npos);
}

}  // namespace
}  // namespace moontrack::e2e
