// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/answer_view.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/cp437.h"

#include "terminal/vt_screen.h"

namespace moontrack {
namespace {

using Keys = std::vector<Key>;

// Checks what a terminal shows while an answer is edited. Each key goes to the editor, the view
// turns the new state into bytes, and those bytes are fed to an emulated screen whose cells and
// cursor are compared with what is expected. ask() must come first, since the view needs the
// column after the prompt; press() then repeats the cycle for each key, and finish() closes the
// view and gives the end column. Most expectations follow from rows of 80 columns.
void add(Keys& keys, std::string_view typed) {
  for (unsigned char ch : typed) keys.push_back(static_cast<Key>(ch));
}
void add(Keys& keys, Key key) { keys.push_back(key); }
// Lets a whole key list, such as the result of repeat(), stand as one part of a script.
void add(Keys& keys, const Keys& more) { keys.insert(keys.end(), more.begin(), more.end()); }

template <typename... Parts>
Keys script(Parts... parts) {
  Keys keys;
  (add(keys, parts), ...);
  return keys;
}

Keys repeat(Key key, int times) { return Keys(static_cast<std::size_t>(times), key); }

// Characters "A".."Z" over and over: every cell tells where it came from.
std::string letters(std::size_t n) {
  // The letters repeat after 26, so index 26 is 'A' again. A row that is shifted by a cell or
  // starts at the wrong place therefore shows different text.
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + i % 26));
  return s;
}

// Expected rows may end in blanks, as a prompt with no answer after it does, so these are dropped
// before the comparison with the screen's row text.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A terminal with a question put on it: the editor fed key by key, the view
// redrawn after every key, its bytes going to the emulated screen.
struct Terminal {
  test::VtScreen screen;
  AnswerLine line;
  AnswerView view;
  std::string last_bytes;        // what the last key made the view write
  EditOutcome last_outcome = EditOutcome::editing;
};

// Writes the prompt on screen row `row` as the console does and starts the
// answer after it.
Terminal ask(std::string_view prompt, int row = 5, int screen_width = 80) {
  // The screen has 25 rows, counted from 0, so row 24 is the bottom one.
  Terminal t{test::make_screen(screen_width, 25), {}, {}, {}, EditOutcome::editing};
  for (int i = 0; i < row; ++i) test::feed(t.screen, "\r\n");
  test::feed(t.screen, prompt);
  start_answer(t.line);
  // The view is told the answer's first column, counted from 1: a prompt of 42 characters gives
  // 43, and one of 80 gives 81, past the last column.
  begin_view(t.view, static_cast<int>(prompt.size()) + 1);
  return t;
}

void press(Terminal& t, const Keys& keys) {
  for (Key k : keys) {
    t.last_outcome = feed_key(t.line, k);
    // Cleared for each key, so after a script of several keys last_bytes holds only what the final
    // one caused.
    t.last_bytes.clear();
    render_answer(t.view, t.line, t.last_bytes);
    test::feed(t.screen, t.last_bytes);
  }
}

// The bytes are fed to the screen before returning, so a test can compare both the column returned
// and the cursor's real place.
int finish(Terminal& t) {
  std::string bytes;
  const int column = finish_view(t.view, t.line, bytes);
  test::feed(t.screen, bytes);
  return column;
}

// `rows` are the screen rows from `first_row` on; `cursor_col` is 1-based.
void expect_screen(const Terminal& t, int first_row, const std::vector<std::string>& rows,
                   int cursor_row, int cursor_col) {
  // Only the listed rows are compared. Tests add an empty string as the last row to prove that
  // nothing was left below the answer.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = first_row + static_cast<int>(i);
    EXPECT_EQ(test::row_text(t.screen, r), trimmed(rows[i])) << "screen row " << r;
  }
  EXPECT_EQ(t.screen.row, cursor_row) << "cursor row";
  // The emulated screen counts columns from 0, while the tests and the view count from 1.
  EXPECT_EQ(t.screen.col + 1, cursor_col) << "cursor column";
  EXPECT_EQ(t.screen.unexpected, 0) << "bytes the terminal would not take as text or movement";
  EXPECT_EQ(t.screen.auto_wraps, 0) << "the terminal wrapped by itself";
}

// The 42 characters leave columns 43 to 80, 38 cells, for the first row of the answer; the
// substr(0, 38) splits below come from this.
const std::string latitude_prompt = "WHAT IS THE LATITUDE IN DEGREES, MINUTES? ";  // answer in column 43

TEST(AnswerView, shows_typed_characters_after_the_prompt) {
  Terminal t = ask(latitude_prompt);
  press(t, script("33 47."));
  press(t, script("1"));
  EXPECT_EQ(t.last_bytes, "1") << "appending writes only the new character";
  expect_screen(t, 5, {latitude_prompt + "33 47.1", ""}, 5, 50);
}

TEST(AnswerView, moves_the_cursor_with_carriage_return_and_cursor_forward) {
  Terminal t = ask(latitude_prompt);
  press(t, script("ABC", Key::left));
  // The cursor goes to position 2, column 45: the carriage return leads to column 1 and 44 steps
  // forward do the rest.
  EXPECT_EQ(t.last_bytes, "\r\x1b[44C");
  expect_screen(t, 5, {latitude_prompt + "ABC"}, 5, 45);
}

TEST(AnswerView, shows_overwrite_and_insert) {
  Terminal t = ask(latitude_prompt);
  press(t, script("ABCDEF", Key::home, "xy"));
  expect_screen(t, 5, {latitude_prompt + "xyCDEF"}, 5, 45);
  press(t, script(Key::insert, "12"));
  expect_screen(t, 5, {latitude_prompt + "xy12CDEF"}, 5, 47);
  press(t, script(Key::end, Key::backspace, Key::home, Key::del));
  expect_screen(t, 5, {latitude_prompt + "y12CDE"}, 5, 43);
}

TEST(AnswerView, backspace_across_a_row_boundary_blanks_the_next_row) {
  // Six cells, columns 75 to 80, are left on the prompt's row, so ten digits split into six and
  // four.
  const std::string prompt = std::string(72, '.') + "? ";  // answer in column 75
  Terminal t = ask(prompt);
  press(t, script("0123456789"));
  expect_screen(t, 5, {prompt + "012345", "6789"}, 6, 5);
  // Removing all four digits of the second row leaves the cursor at that row's first column; only
  // the next backspace goes up to column 80.
  press(t, repeat(Key::backspace, 4));
  expect_screen(t, 5, {prompt + "012345", ""}, 6, 1);
  press(t, script(Key::backspace));
  expect_screen(t, 5, {prompt + "01234", ""}, 5, 80);
  press(t, script("AB"));
  expect_screen(t, 5, {prompt + "01234A", "B"}, 6, 2);
}

TEST(AnswerView, deleting_pulls_the_next_row_back) {
  Terminal t = ask(latitude_prompt);
  const std::string typed = letters(40);
  // Deleting the first of 40 letters leaves 39, so 38 fill the first row and just the last one
  // stays below.
  press(t, script(typed, Key::home, Key::del));
  expect_screen(t, 5, {latitude_prompt + typed.substr(1, 38), typed.substr(39)}, 5, 43);
}

TEST(AnswerView, escape_erases_an_answer_of_two_rows) {
  Terminal t = ask(latitude_prompt);
  const std::string typed = letters(60);
  press(t, script(typed));
  expect_screen(t, 5, {latitude_prompt + typed.substr(0, 38), typed.substr(38)}, 6, 23);
  // Esc is pressed with the cursor on the first row, yet the 22 letters on the second must be
  // blanked too.
  press(t, script(Key::home, Key::escape));
  expect_screen(t, 5, {latitude_prompt, ""}, 5, 43);
  press(t, script("N"));
  expect_screen(t, 5, {latitude_prompt + "N", ""}, 5, 44);
}

TEST(AnswerView, an_answer_after_a_prompt_that_fills_column_80_starts_on_the_next_row) {
  const std::string prompt = std::string(78, '.') + "? ";
  Terminal t = ask(prompt);
  // After a character in column 80 the terminal holds its wrap back until the next one arrives.
  // The test depends on starting in that state.
  ASSERT_TRUE(t.screen.wrap_pending);
  press(t, script("YES"));
  expect_screen(t, 5, {prompt, "YES"}, 6, 4);
  press(t, script(Key::home));
  expect_screen(t, 5, {prompt, "YES"}, 6, 1);
  EXPECT_EQ(finish(t), 4);
  expect_screen(t, 5, {prompt, "YES"}, 6, 4);
}

TEST(AnswerView, an_empty_answer_after_a_full_prompt_leaves_the_wrap_to_the_console) {
  struct Case {
    const char* name;
    Keys keys;
  };
  const Case cases[] = {
      {"nothing typed", script()},
      {"typed and erased", script("YES", Key::escape)},
      {"typed and deleted", script("Y", Key::backspace)},
  };
  const std::string prompt = std::string(78, '.') + "? ";
  for (const auto& c : cases) {
    Terminal t = ask(prompt);
    press(t, c.keys);
    // Column 81 says that the row is full and the wrap still pending. Had the view already moved
    // down, the line end fed next would leave an empty row under the prompt.
    EXPECT_EQ(finish(t), 81) << c.name;
    // The console's line end then starts the row under the prompt.
    test::feed(t.screen, "\r\nRedo from start");
    expect_screen(t, 5, {prompt, "Redo from start", ""}, 6, 16);
  }
}

TEST(AnswerView, an_answer_that_ends_in_column_80_leaves_the_wrap_to_the_console) {
  // Exactly enough to fill columns 43 to 80, so the position after the last letter has no cell on
  // this row.
  const std::string typed = letters(38);
  {
    Terminal t = ask(latitude_prompt);
    press(t, script(typed));
    expect_screen(t, 5, {latitude_prompt + typed, ""}, 5, 80);
    EXPECT_EQ(finish(t), 81);
    test::feed(t.screen, "\r\nRedo from start");
    expect_screen(t, 5, {latitude_prompt + typed, "Redo from start"}, 6, 16);
  }
  {
    Terminal t = ask(latitude_prompt);
    // One more character settles the wrap: it lands in column 1 of the next row and the cursor
    // stands in column 2.
    press(t, script(typed, "Z"));
    expect_screen(t, 5, {latitude_prompt + typed, "Z"}, 6, 2);
  }
}

TEST(AnswerView, a_full_answer_from_column_43_on_the_bottom_row_scrolls_and_moves_between_rows) {
  Terminal t = ask(latitude_prompt, 24);
  // The 255 letters split into 38, 80, 80 and 57. From the bottom row that takes three scrolls,
  // which lifts the prompt from row 24 to 21 and ends with the cursor in column 58.
  const std::string typed = letters(answer_limit);
  press(t, script(typed));
  EXPECT_EQ(t.screen.scrolls, 3);
  const std::vector<std::string> rows = {latitude_prompt + typed.substr(0, 38),
                                         typed.substr(38, 80), typed.substr(118, 80),
                                         typed.substr(198)};
  expect_screen(t, 21, rows, 24, 58);

  press(t, script("!"));
  EXPECT_EQ(t.last_outcome, EditOutcome::bell);
  expect_screen(t, 21, rows, 24, 58);

  press(t, script(Key::home));
  expect_screen(t, 21, rows, 21, 43);
  press(t, script(Key::end));
  expect_screen(t, 21, rows, 24, 58);
  // Forty steps from Home pass the 38 cells of the first row and two of the next, giving column 3;
  // three steps back cross the boundary again to column 80.
  press(t, script(Key::home, repeat(Key::right, 40)));
  expect_screen(t, 21, rows, 22, 3);
  press(t, script(repeat(Key::left, 3)));
  expect_screen(t, 21, rows, 21, 80);

  // The cursor comes down three rows from row 21, and the unchanged scroll count shows that this
  // move does not push the text up.
  EXPECT_EQ(finish(t), 58);
  expect_screen(t, 21, rows, 24, 58);
  EXPECT_EQ(t.screen.scrolls, 3);
}

TEST(AnswerView, finishing_moves_the_cursor_to_the_end_of_the_answer) {
  Terminal t = ask(latitude_prompt);
  const std::string typed = letters(50);
  // Of 50 letters 12 are on the second row, so the end is column 13 although editing stopped at
  // Home.
  press(t, script(typed, Key::home));
  EXPECT_EQ(finish(t), 13);
  expect_screen(t, 5, {latitude_prompt + typed.substr(0, 38), typed.substr(38)}, 6, 13);
}

TEST(AnswerView, keeps_rows_to_80_columns_on_a_wider_terminal) {
  // A terminal of 100 columns does not wrap after column 80, so the view has to break the row by
  // itself.
  Terminal t = ask(latitude_prompt, 5, 100);
  const std::string typed = letters(60);
  press(t, script(typed));
  expect_screen(t, 5, {latitude_prompt + typed.substr(0, 38), typed.substr(38)}, 6, 23);
  press(t, script(Key::home));
  expect_screen(t, 5, {latitude_prompt + typed.substr(0, 38), typed.substr(38)}, 5, 43);
  press(t, script(Key::escape));
  expect_screen(t, 5, {latitude_prompt, ""}, 5, 43);
}

TEST(AnswerView, shows_every_byte_as_its_glyph_never_as_a_control) {
  Terminal t = ask("? ");
  // The bytes are put straight into the line because the editor would refuse some of them, such as
  // 10, and take others, such as 127, as editing keys.
  for (int b = 1; b <= 255; ++b) t.line.chars.push_back(static_cast<char>(b));
  t.line.cursor = t.line.chars.size();
  std::string bytes;
  render_answer(t.view, t.line, bytes);
  test::feed(t.screen, bytes);
  EXPECT_EQ(t.screen.unexpected, 0);
  EXPECT_EQ(t.screen.auto_wraps, 0);
  EXPECT_EQ(t.screen.bells, 0);
  struct Glyph {
    int code;
    char32_t want;
  };
  const Glyph glyphs[] = {{1, U'\u263A'},   {7, U'\u2022'},   {8, U'\u25D8'},   {9, U'\u25CB'},
                          {10, U'\u25D9'},  {13, U'\u266A'},  {26, U'\u2192'},  {27, U'\u2190'},
                          {65, U'A'},       {127, U'\u2302'}, {155, U'\u00A2'}, {176, U'\u2591'},
                          {225, U'\u00DF'}, {252, U'\u207F'}, {255, U'\u00A0'}};
  for (const auto& g : glyphs) {
    // Code 1 follows the two prompt characters at offset 2. Code 252 is at offset 253, which is
    // three rows down in column 13, counted from 0.
    const int offset = 2 + g.code - 1;  // after "? "
    const auto cell = t.screen.cells[static_cast<std::size_t>(5 + offset / 80)]
                                    [static_cast<std::size_t>(offset % 80)];
    EXPECT_EQ(static_cast<std::uint32_t>(cell), static_cast<std::uint32_t>(g.want)) << g.code;
  }
}

// After every key of long random editing sessions, from every start column
// and with scrolling, the screen holds the prompt, the answer's glyphs and
// blanks where characters went away, and the cursor stands on the editing
// position (or, for a position at the start of a row, possibly parked after
// the last column of the row above).
TEST(AnswerView, the_screen_always_matches_the_answer_during_random_editing) {
  const Key moves[] = {Key::backspace, Key::del,       Key::left,       Key::right,
                       Key::home,      Key::end,       Key::word_left,  Key::word_right,
                       Key::escape,    Key::insert,    Key::tab,        Key::erase_to_end};
  // The fixed seed gives the same sessions on every run, so a failure can be repeated.
  std::mt19937 random(20240611);
  for (int start_column = 1; start_column <= 81; ++start_column) {
    // Odd start columns begin on the bottom row, where every new row scrolls; even ones begin on
    // row 3, where even a full answer fits without scrolling.
    const int prompt_row = start_column % 2 == 0 ? 3 : 24;
    const std::string prompt(static_cast<std::size_t>(start_column - 1), 'P');
    Terminal t = ask(prompt, prompt_row);
    // Cells up to the greatest length seen are checked, so a character left behind after the
    // answer shrinks is caught.
    std::size_t longest = 0;
    for (int step = 0; step < 300; ++step) {
      const auto pick = random() % 20;
      if (pick < 12) {
        // One pick in twenty types 90 characters at once, so that answers grow over several rows
        // despite the deletions.
        const std::size_t burst = pick == 0 ? 90 : 1;
        for (std::size_t i = 0; i < burst; ++i) {
          // The range is 32 to 252, and it includes 127, which the editor takes as backspace.
          press(t, script(static_cast<Key>(32 + random() % 221)));
        }
      } else {
        press(t, script(moves[random() % std::size(moves)]));
      }
      longest = std::max(longest, t.line.chars.size());

      // Each scroll moves the prompt up one row, so its present row is found from the count.
      const int first_row = prompt_row - t.screen.scrolls;
      const auto cell = [&](std::size_t offset) {
        return t.screen.cells[static_cast<std::size_t>(first_row) + offset / 80][offset % 80];
      };
      const std::size_t start = static_cast<std::size_t>(start_column - 1);
      for (std::size_t i = 0; i < start; ++i) ASSERT_EQ(cell(i), U'P') << "prompt cell " << i;
      for (std::size_t i = 0; i < longest; ++i) {
        const char32_t want = i < t.line.chars.size()
                                  ? cp437_code_point(static_cast<unsigned char>(t.line.chars[i]))
                                  : U' ';
        ASSERT_EQ(cell(start + i), want) << "answer cell " << i << ", start " << start_column;
      }
      const std::size_t at = start + t.line.cursor;
      const int at_row = first_row + static_cast<int>(at / 80);
      const int at_col = static_cast<int>(at % 80);
      const bool on_cell = t.screen.row == at_row && t.screen.col == at_col;
      // With start 42 and cursor 38 the offset is 80: column 0 of the next row, or column 79 of
      // the row above while the wrap is pending.
      const bool parked_above =
          at_col == 0 && at > 0 && t.screen.row == at_row - 1 && t.screen.col == 79;
      ASSERT_TRUE(on_cell || parked_above)
          << "cursor at row " << t.screen.row << " column " << t.screen.col + 1 << ", want "
          << at_row << "/" << at_col + 1 << ", start " << start_column;
      ASSERT_EQ(t.screen.unexpected, 0);
      ASSERT_EQ(t.screen.auto_wraps, 0);
    }
  }
}

}  // namespace
}  // namespace moontrack
