// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/answer_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace moontrack {
namespace {

using Keys = std::vector<Key>;

// Drives the answer editor with scripted keys and checks the text, the cursor and the outcome it
// reports, with no screen involved. Scripts are built from text and named keys, run() feeds them
// to a freshly started answer, and tables of cases compare the result. Tests that judge a single
// key first bring the line into a known state with run() and then call feed_key themselves.
void add(Keys& keys, std::string_view typed) {
  // Going through unsigned char keeps bytes above 127 positive: \xFC becomes key 252, where a
  // signed char would give -4.
  for (unsigned char ch : typed) keys.push_back(static_cast<Key>(ch));
}
void add(Keys& keys, Key key) { keys.push_back(key); }

// A key script: texts stand for their characters typed one by one.
template <typename... Parts>
Keys script(Parts... parts) {
  // The comma fold below calls add once for each part from left to right, so keys keep the order
  // in which they are written. Overloading sorts text from single keys.
  Keys keys;
  (add(keys, parts), ...);
  return keys;
}

Key byte_key(int code) { return static_cast<Key>(code); }

// Feeds the keys to a fresh answer; returns the outcome of the last one.
EditOutcome run(AnswerLine& line, const Keys& keys) {
  // Starting afresh here lets a test run several scripts on one AnswerLine without the earlier
  // text leaking in.
  start_answer(line);
  // An empty script feeds nothing and so reports editing.
  EditOutcome last = EditOutcome::editing;
  for (Key k : keys) last = feed_key(line, k);
  return last;
}

const std::string full(answer_limit, 'x');

// The cursor is counted from 0 as the number of characters to its left, so after typing "ABC" it
// is 3, one past the last character.
struct EditCase {
  const char* name;
  Keys keys;
  std::string want;
  std::size_t want_cursor;
};

TEST(AnswerEditor, edits_the_answer_at_the_cursor) {
  // Positions can be worked out from the text. In "ONE  TWO THREE" the words start at 0, 5 and 9,
  // so word left from the end, 14, gives 9 and then 5. Tab stops lie at multiples of 8: from 3 it
  // adds five blanks, from 8 it adds eight, and in overwrite mode from 1 it blanks positions 1 to
  // 7.
  const EditCase cases[] = {
      {"typing appends", script("33 47.1"), "33 47.1", 7},
      {"overwrite replaces under the cursor", script("ABCDEF", Key::home, "xy"), "xyCDEF", 2},
      {"overwrite runs on past the end", script("AB", Key::left, "xyz"), "Axyz", 4},
      {"insert mode pushes the rest right", script("ABCDEF", Key::home, Key::insert, "xy"),
       "xyABCDEF", 2},
      {"insert pressed twice is overwrite again",
       script("ABC", Key::home, Key::insert, Key::insert, "x"), "xBC", 1},
      {"backspace deletes left of the cursor", script("ABCDEF", Key::left, Key::left, Key::backspace),
       "ABCEF", 3},
      {"byte 127 is backspace", script("ABC", Key::del_char), "AB", 2},
      {"backspace at the start does nothing", script("ABC", Key::home, Key::backspace), "ABC", 0},
      {"Esc erases the whole answer", script("ABC", Key::left, Key::escape), "", 0},
      {"typing goes on after Esc", script("ABC", Key::escape, "N"), "N", 1},
      {"Del deletes under the cursor", script("ABCDEF", Key::home, Key::del), "BCDEF", 0},
      {"Del at the end does nothing", script("ABC", Key::del), "ABC", 3},
      {"Ctrl+End erases to the end",
       script("ABCDEF", Key::home, Key::right, Key::right, Key::erase_to_end), "AB", 2},
      {"left stops at the start", script("AB", Key::left, Key::left, Key::left), "AB", 0},
      {"right stops at the end", script("AB", Key::home, Key::right, Key::right, Key::right), "AB", 2},
      {"End after Home", script("ABC", Key::home, Key::end), "ABC", 3},
      {"word left goes to the start of the word", script("ONE  TWO THREE", Key::word_left),
       "ONE  TWO THREE", 9},
      {"word left over blanks to the previous word",
       script("ONE  TWO THREE", Key::word_left, Key::word_left), "ONE  TWO THREE", 5},
      {"word left stops at the start",
       script("ONE  TWO", Key::word_left, Key::word_left, Key::word_left), "ONE  TWO", 0},
      {"word right goes to the start of the next word",
       script("ONE  TWO THREE", Key::home, Key::word_right), "ONE  TWO THREE", 5},
      {"word right from inside a word",
       script("ONE  TWO THREE", Key::home, Key::right, Key::word_right, Key::word_right),
       "ONE  TWO THREE", 9},
      {"word right after the last word goes to the end",
       script("ONE  TWO ", Key::home, Key::word_right, Key::word_right), "ONE  TWO ", 9},
      {"word right over leading blanks", script("  AB", Key::home, Key::word_right), "  AB", 2},
      {"Tab on an empty answer", script(Key::tab), std::string(8, ' '), 8},
      {"Tab pads to the next multiple of 8", script("ABC", Key::tab), "ABC     ", 8},
      {"Tab at a multiple of 8 goes a whole stop", script("ABCDEFGH", Key::tab),
       "ABCDEFGH        ", 16},
      {"Tab in overwrite mode blanks what it passes",
       script("ABCDEFGHIJ", Key::home, Key::right, Key::tab), "A       IJ", 8},
      {"Tab in insert mode inserts blanks", script("AB", Key::home, Key::insert, Key::tab),
       "        AB", 8},
      {"ignored keys change nothing",
       script("AB", Key::left, Key::up, Key::down, Key::page_up, Key::page_down, Key::function_key,
              byte_key(16), byte_key(19), byte_key(10), byte_key(0), byte_key(253),
              byte_key(255), Key::none),
       "AB", 1},
      {"the highest ordinary character is 252", script("\xFC"), "\xFC", 1},
  };
  for (const auto& c : cases) {
    AnswerLine line;
    run(line, c.keys);
    EXPECT_EQ(line.chars, c.want) << c.name;
    EXPECT_EQ(line.cursor, c.want_cursor) << c.name;
  }
}

// The keys in `before` only set the scene and their outcomes are not looked at; the expectation is
// for `key` alone.
struct OutcomeCase {
  const char* name;
  Keys before;
  Key key;
  EditOutcome want;
};

TEST(AnswerEditor, tells_the_caller_what_a_key_did) {
  const OutcomeCase cases[] = {
      {"Enter accepts from the middle", script("33,47", Key::home), Key::enter, EditOutcome::accepted},
      {"Enter accepts an empty answer", script(), Key::enter, EditOutcome::accepted},
      {"Ctrl+C breaks", script("33"), Key::ctrl_c, EditOutcome::broken},
      {"a character is entered", script(), byte_key('A'), EditOutcome::editing},
      {"Ctrl+P rings", script(), byte_key(16), EditOutcome::bell},
      {"Ctrl+S rings", script(), byte_key(19), EditOutcome::bell},
      {"line feed rings", script(), byte_key(10), EditOutcome::bell},
      {"byte 253 rings", script(), byte_key(253), EditOutcome::bell},
      {"byte 255 rings", script(), byte_key(255), EditOutcome::bell},
      {"up rings", script(), Key::up, EditOutcome::bell},
      {"page down rings", script(), Key::page_down, EditOutcome::bell},
      {"a function key rings", script(), Key::function_key, EditOutcome::bell},
      {"an unknown key value rings", script(), static_cast<Key>(4000), EditOutcome::bell},
      {"no key is silent", script(), Key::none, EditOutcome::editing},
      {"moving at the start is silent", script(), Key::left, EditOutcome::editing},
  };
  // The line keeps its state between run() and feed_key, so the judged key acts on the prepared
  // text and cursor.
  for (const auto& c : cases) {
    AnswerLine line;
    run(line, c.before);
    EXPECT_EQ(feed_key(line, c.key), c.want) << c.name;
  }
}

TEST(AnswerEditor, never_grows_the_answer_beyond_255_characters) {
  struct LimitCase {
    const char* name;
    Keys before;  // typed after a full answer of 255 'x'
    Key key;
    EditOutcome want;
    std::string want_chars;
  };
  // Overwriting leaves the length at 255: one 'y' and 254 'x'.
  std::string y_first = full;
  y_first[0] = 'y';
  // In overwrite mode a Tab from position 0 turns the first eight characters into blanks and adds
  // none, so it is allowed even when the answer is full.
  std::string blank_first = full;
  blank_first.replace(0, 8, 8, ' ');
  const LimitCase cases[] = {
      {"the 256th character rings", script(), byte_key('y'), EditOutcome::bell, full},
      {"inserting into a full answer rings", script(Key::home, Key::insert), byte_key('y'),
       EditOutcome::bell, full},
      {"overwriting a full answer is allowed", script(Key::home), byte_key('y'),
       EditOutcome::editing, y_first},
      {"Tab past the limit rings", script(), Key::tab, EditOutcome::bell, full},
      {"Tab over a full answer in overwrite mode", script(Key::home), Key::tab,
       EditOutcome::editing, blank_first},
  };
  for (const auto& c : cases) {
    AnswerLine line;
    // The 255 characters and the case's own keys go in as one script, because a second run() would
    // start again from an empty answer.
    Keys keys = script(full);
    keys.insert(keys.end(), c.before.begin(), c.before.end());
    // Shows that the setup itself ends without a bell, so that a bell after the next key can only
    // come from that key.
    EXPECT_EQ(run(line, keys), EditOutcome::editing) << c.name;
    EXPECT_EQ(feed_key(line, c.key), c.want) << c.name;
    EXPECT_EQ(line.chars, c.want_chars) << c.name;
  }

  // A Tab that would need more room than is left is refused whole.
  AnswerLine line;
  // From 250 the next tab stop is 256, one more than the limit, so nothing is added, not even the
  // five blanks that would fit.
  run(line, script(std::string(250, 'x')));
  EXPECT_EQ(feed_key(line, Key::tab), EditOutcome::bell);
  EXPECT_EQ(line.chars.size(), 250U);
  // From 247 the next stop is 248, which fits, so one blank is added.
  run(line, script(std::string(247, 'x')));
  EXPECT_EQ(feed_key(line, Key::tab), EditOutcome::editing);
  EXPECT_EQ(line.chars.size(), 248U);
}

TEST(AnswerEditor, every_answer_starts_empty_in_overwrite_mode) {
  AnswerLine line;
  // Leaves text, a cursor at 2 and insert mode switched on, so that each of the three checks below
  // has something to reset.
  run(line, script("ABC", Key::insert, Key::left));
  start_answer(line);
  EXPECT_EQ(line.chars, "");
  EXPECT_EQ(line.cursor, 0U);
  EXPECT_FALSE(line.insert_mode);
}

}  // namespace
}  // namespace moontrack
