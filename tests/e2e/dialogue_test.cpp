// SPDX-License-Identifier: GPL-3.0-or-later
// The operator dialogue with redirected standard input and output, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "table_program.h"

namespace moontrack::e2e {
namespace {

// Expected outputs that start with this text are compared from offset 0 of the output, so a single
// byte written before the 0x1A, or a changed count of empty lines, fails them.
const std::string opening =
    "\x1a\r\n"
    "\r\n"
    "\r\n"
    "                   MOON TRACKING PROGRAM\r\n"
    "\r\n"
    "\r\n";

// Everything after the station summary up to the day count, for a request of
// `date` and `days`.
std::string near_horizon_and_request(const std::string& date, const std::string& days) {
  // Fits only a request whose near-horizon answer is empty: nothing is echoed after that question
  // mark, and there is no limit question before the date.
  return "\r\n"
         "IF YOU ONLY WANT A PRINTOUT FOR TIMES WHEN THE MOON IS NEAR\r\n"
         "THE HORIZON ENTER 'H' (OTHERWISE HIT <RETURN>) ? \r\n"
         "\r\n"
         "WHAT IS THE STARTING UTC DATE (MONTH,DAY,YEAR. E.G. 7,4,1982)? " + date + "\r\n"
         "\r\n"
         "FOR HOW MANY DAYS DO YOU WANT A PRINTOUT ? " + days + "\r\n";
}

TEST(Dialogue, home_station_skips_the_position_questions_and_prints_its_summary) {
  // The increment 15 directly follows the hard-copy answer. Were a latitude asked for this name,
  // it would take the 15 and the expected text would no longer match.
  const Result r = run_dialogue("QX9Z\rN\r15\r\r7,17,1982\r1\rN\r");
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  const std::string want_start = opening +
      "WHAT IS YOUR NAME OR CALL SIGN ? QX9Z\r\n"
      "\r\n"
      "DO YOU WANT HARD COPY (Y/N) ? N\r\n"
      "\r\n"
      "WHAT IS THE DESIRED PRINTING INCREMENT IN MINUTES (1-60)? 15\r\n"
      "\r\n"
      "MOON TRACKING DATA COMPUTED FOR QX9Z\r\n"
      "\r\n"
      "LATITUDE:  33 - 47.1  LONGITUDE:  118 - 5.95 \r\n" +
      near_horizon_and_request("7,17,1982", "1");
  ASSERT_GE(r.out.size(), want_start.size());
  EXPECT_EQ(r.out.substr(0, want_start.size()), want_start);
  const std::string want_end =
      "DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)\r\n"
      "? N\r\n";
  // Must stop the test here: with a shorter output the unsigned subtraction below would wrap round
  // and substr would throw.
  ASSERT_GE(r.out.size(), want_end.size());
  EXPECT_EQ(r.out.substr(r.out.size() - want_end.size()), want_end)
      << "the normal end writes nothing after the answer";
}

TEST(Dialogue, refused_position_answers_are_asked_again_after_redo_from_start) {
  // Latitude: one number where two are asked, then accepted; longitude:
  // Overflow, then accepted; increment: zero is refused; the day count 1.5 too.
  const Result r = run_dialogue(
      "W1AW\nno\n33 47.1\n-33,47.1\n1E39,5\n90,0\n0\n60\n\n1,1,1990\n1.5\n1\nN\n");
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  const std::string want_start = opening +
      "WHAT IS YOUR NAME OR CALL SIGN ? W1AW\r\n"
      "\r\n"
      "DO YOU WANT HARD COPY (Y/N) ? no\r\n"
      "WHAT IS THE LATITUDE IN DEGREES, MINUTES? 33 47.1\r\n"
      "\r\n"
      "Redo from start\r\n"
      "WHAT IS THE LATITUDE IN DEGREES, MINUTES? -33,47.1\r\n"
      "WHAT IS THE LONGITUDE IN DEGREES, MINUTES? 1E39,5\r\n"
      "\r\n"
      "Overflow\r\n"
      "Redo from start\r\n"
      "WHAT IS THE LONGITUDE IN DEGREES, MINUTES? 90,0\r\n"
      "\r\n"
      "WHAT IS THE DESIRED PRINTING INCREMENT IN MINUTES (1-60)? 0\r\n"
      "\r\n"
      "Redo from start\r\n"
      "WHAT IS THE DESIRED PRINTING INCREMENT IN MINUTES (1-60)? 60\r\n"
      "\r\n"
      "MOON TRACKING DATA COMPUTED FOR W1AW\r\n"
      "\r\n"
      "LATITUDE: -33 - 47.1  LONGITUDE:  90 - 0 \r\n"
      "\r\n"
      "IF YOU ONLY WANT A PRINTOUT FOR TIMES WHEN THE MOON IS NEAR\r\n"
      "THE HORIZON ENTER 'H' (OTHERWISE HIT <RETURN>) ? \r\n"
      "\r\n"
      "WHAT IS THE STARTING UTC DATE (MONTH,DAY,YEAR. E.G. 7,4,1982)? 1,1,1990\r\n"
      "\r\n"
      "FOR HOW MANY DAYS DO YOU WANT A PRINTOUT ? 1.5\r\n"
      "\r\n"
      "Redo from start\r\n"
      "FOR HOW MANY DAYS DO YOU WANT A PRINTOUT ? 1\r\n";
  // The comparison stops at the accepted day count; the tables and the final N are covered only by
  // the exit status.
  ASSERT_GE(r.out.size(), want_start.size());
  EXPECT_EQ(r.out.substr(0, want_start.size()), want_start);
}

TEST(Dialogue, near_horizon_mode_asks_for_the_limit_only_after_a_capital_h) {
  const Result upper = run_dialogue("QX9Z\rN\r60\rH\r10\r7,17,1982\r1\rN\r");
  EXPECT_NE(upper.out.find("(OTHERWISE HIT <RETURN>) ? H\r\n\r\n"
                              "BELOW WHAT ELEV. IN DEGREES DO YOU WANT PRINTOUT TO OCCUR ? 10\r\n"
                              "\r\nWHAT IS THE STARTING UTC DATE"),
            std::string::npos);
  // No limit is supplied after the small h. If the limit were asked, the date would be taken as
  // its answer.
  const Result lower = run_dialogue("QX9Z\rN\r60\rh\r7,17,1982\r1\rN\r");
  EXPECT_EQ(lower.out.find("BELOW WHAT ELEV."), std::string::npos);
  EXPECT_NE(lower.out.find("(OTHERWISE HIT <RETURN>) ? h\r\n\r\nWHAT IS THE STARTING UTC DATE"),
            std::string::npos);
}

TEST(Dialogue, only_a_capital_n_ends_the_request_loop) {
  // Three requests, answered with n, an empty line and N in turn. After the first two the next
  // answer is already a date, so the near-horizon question is not repeated.
  const Result r = run_dialogue("QX9Z\rN\r60\r\r7,17,1982\r1\rn\r7,18,1982\r1\r\r7,19,1982\r1\rN\r");
  EXPECT_EQ(r.exit_status, 0);
  std::size_t asked = 0;
  // Searching again from at + 1 steps past the match just counted; from at itself the loop would
  // never end.
  for (std::size_t at = r.out.find("WHAT IS THE STARTING UTC DATE"); at != std::string::npos;
       at = r.out.find("WHAT IS THE STARTING UTC DATE", at + 1)) {
    ++asked;
  }
  EXPECT_EQ(asked, 3U);
  EXPECT_NE(r.out.find("? n\r\n\r\n\r\n\r\nWHAT IS THE STARTING UTC DATE"), std::string::npos)
      << "two empty lines between requests, then the date question's own empty line";
}

TEST(Dialogue, end_of_input_reports_the_line_of_the_question) {
  struct Case {
    const char* input;
    // The blank after the number keeps 190 from matching a longer number such as 1900. W1AW serves
    // the cases that need the position questions, which QX9Z skips.
    const char* want_line;
  } cases[] = {
      {"", "in line 190 "},
      {"QX9Z\r", "in line 200 "},
      {"W1AW\rN\r", "in line 230 "},
      {"W1AW\rN\r33 47\r", "in line 230 "},  // refused, asked again, then the end
      {"W1AW\rN\r33,0\r", "in line 240 "},
      {"QX9Z\rN\r", "in line 280 "},
      {"QX9Z\rN\r15\r", "in line 320 "},
      {"QX9Z\rN\r15\rH\r", "in line 340 "},
      {"QX9Z\rN\r15\r\r", "in line 350 "},
      {"QX9Z\rN\r15\r\r7,17,1982\r", "in line 360 "},
      {"QX9Z\rN\r60\r\r7,17,1982\r1\r", "in line 1700 "},
      {"QX9Z\rN\r60\r\r7,17,1982\r1\rpartly typed", "in line 1700 "},
  };
  for (const auto& c : cases) {
    const Result r = run_dialogue(c.input);
    EXPECT_EQ(r.exit_status, 0) << c.input;
    // The text begins with the end of the prompt, so nothing may be echoed between prompt and
    // report: "partly typed", which has no line end, must not appear there.
    const std::string want = std::string("? \r\nInput past end of file ") + c.want_line +
                             "of module MOONTRAK at address ";
    EXPECT_NE(r.out.find(want), std::string::npos) << c.input << "\n" << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "\r\n") << c.input;
    EXPECT_EQ(r.out.find("Hit any key"), std::string::npos) << c.input;
  }
}

TEST(Dialogue, ctrl_c_in_redirected_input_breaks_right_after_the_prompt) {
  // The literal is split because a hex escape takes every hex digit that follows: "\x035" would be
  // the single character 0x35, a plain 5, and no Ctrl+C would be sent.
  const Result r = run_dialogue("QX9Z\rN\r1\x03" "5\r");
  EXPECT_EQ(r.exit_status, 0);
  const std::string want = "WHAT IS THE DESIRED PRINTING INCREMENT IN MINUTES (1-60)? *Break*";
  ASSERT_GE(r.out.size(), want.size());
  // Matching the very end shows that the 1 sent before the break is not echoed and that no line
  // end follows *Break*.
  EXPECT_EQ(r.out.substr(r.out.size() - want.size()), want);
}

}  // namespace
}  // namespace moontrack::e2e
