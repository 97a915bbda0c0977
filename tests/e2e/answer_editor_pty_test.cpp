// SPDX-License-Identifier: GPL-3.0-or-later
// The answer editor on a real (pseudo-)terminal: what it shows and what it
// accepts, and the terminal left as it was found.
#include <gtest/gtest.h>

#include <string>

#include "table_program.h"

namespace moontrack::e2e {
namespace {

constexpr std::string_view name_prompt = "WHAT IS YOUR NAME OR CALL SIGN ? ";

TEST(AnswerEditorOnTerminal, edited_answer_is_the_one_accepted) {
  Child s = start_on_terminal();
  ASSERT_TRUE(s.read_until(name_prompt));
  // Typed "QXZZ", back over two characters, overwrite one with 9, End, Backspace
  // over the last Z and type Z again: "QX9Z", the built-in station.
  s.send("QXZZ\x1b[D\x1b[D" "9" "\x1b[F\x7f" "Z\r");
  ASSERT_TRUE(s.read_until("DO YOU WANT HARD COPY (Y/N) ? "));
  s.send("N\r");
  // The built-in station skips the position questions.
  ASSERT_TRUE(s.read_until("WHAT IS THE DESIRED PRINTING INCREMENT IN MINUTES (1-60)? "));
  EXPECT_EQ(s.screen().find("LATITUDE IN DEGREES"), std::string::npos);
  s.send("60\r\r7,17,1982\r1\r");
  ASSERT_TRUE(s.read_until("DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)\r\n? "));
  EXPECT_NE(s.screen().find("LATITUDE:  33 - 47.1  LONGITUDE:  118 - 5.95 "), std::string::npos);
  EXPECT_NE(s.screen().find("     1500          114.4         61.8            91.0        +19.1 U"),
            std::string::npos) << "wrong station: the edited answer was not QX9Z";
  s.send("N\r");
  const Result r = s.wait();
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before())) << "terminal not restored";
  // The opening mark shows as its right-arrow glyph.
  EXPECT_EQ(r.screen.substr(0, 5), "\xe2\x86\x92\r\n");
}

TEST(AnswerEditorOnTerminal, esc_erases_insert_toggles_and_enter_accepts_from_anywhere) {
  Child s = start_on_terminal();
  ASSERT_TRUE(s.read_until(name_prompt));
  // "junk" erased by Esc; "Q9Z" typed, Home, Right, Insert, "X", Home: the
  // answer is "QX9Z" and Enter accepts it with the cursor at the start.
  s.send("junk");
  s.drain(std::chrono::milliseconds(150));  // a lone Esc is told apart by a pause
  s.send("\x1b");
  s.drain(std::chrono::milliseconds(150));
  s.send("Q9Z\x1b[H\x1b[C\x1b[2~X\x1b[H\r");
  ASSERT_TRUE(s.read_until("DO YOU WANT HARD COPY (Y/N) ? "));
  s.send("N\r");
  ASSERT_TRUE(s.read_until("(1-60)? "));
  EXPECT_EQ(s.screen().find("LATITUDE IN DEGREES"), std::string::npos);
  s.signal(SIGKILL);
  s.wait();
}

TEST(AnswerEditorOnTerminal, ctrl_c_ends_the_run_after_the_typed_text) {
  Child s = start_on_terminal();
  ASSERT_TRUE(s.read_until(name_prompt));
  s.send("W1AW\x1b[D\x1b[D\x03");
  ASSERT_TRUE(s.read_until("Hit any key to return to system"));
  // The cursor goes to the end of the text first: no movement after the last
  // character's redraw, then *Break* directly behind "W1AW".
  const std::size_t brk = s.screen().find("*Break*");
  ASSERT_NE(brk, std::string::npos);
  EXPECT_NE(s.screen().find("*Break*\r\nHit any key to return to system"), std::string::npos);
  s.drain(std::chrono::milliseconds(600));  // keys typed during the prompt's pause are discarded
  s.send("x");
  const Result r = s.wait();
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(same_settings(s.terminal_settings(), s.settings_before())) << "terminal not restored";
}

}  // namespace
}  // namespace moontrack::e2e
