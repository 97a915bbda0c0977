// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/answer_editor.h"

#include <algorithm>

namespace moontrack {

namespace {

constexpr char blank = ' ';
constexpr std::size_t tab_stop = 8;
constexpr std::uint16_t first_ordinary = 32;
constexpr std::uint16_t last_ordinary = 252;

bool is_blank_at(const AnswerLine& line, std::size_t i) { return line.chars[i] == blank; }

// Puts `ch` at the cursor: over the character there in overwrite mode, before
// it in insert mode; at the end it is appended either way.
EditOutcome enter_char(AnswerLine& line, char ch) {
  const bool grows = line.insert_mode || line.cursor == line.chars.size();
  if (grows && line.chars.size() >= answer_limit) return EditOutcome::bell;
  if (grows) {
    line.chars.insert(line.cursor, 1, ch);
  } else {
    line.chars[line.cursor] = ch;
  }
  ++line.cursor;
  return EditOutcome::editing;
}

// Blanks from the cursor up to the next multiple of 8 positions, entered as
// typed blanks would be; refused whole when the answer would pass its limit.
EditOutcome enter_tab(AnswerLine& line) {
  const std::size_t count = tab_stop - line.cursor % tab_stop;
  const std::size_t size = line.chars.size();
  const std::size_t new_size =
      line.insert_mode ? size + count : std::max(size, line.cursor + count);
  if (new_size > answer_limit) return EditOutcome::bell;
  if (line.insert_mode) {
    line.chars.insert(line.cursor, count, blank);
  } else {
    line.chars.resize(new_size, blank);
    line.chars.replace(line.cursor, count, count, blank);
  }
  line.cursor += count;
  return EditOutcome::editing;
}

// Start of the word left of the cursor (words are runs of non-blanks).
std::size_t word_left_of(const AnswerLine& line) {
  std::size_t i = line.cursor;
  while (i > 0 && is_blank_at(line, i - 1)) --i;
  while (i > 0 && !is_blank_at(line, i - 1)) --i;
  return i;
}

// Start of the next word right of the cursor, or the end of the answer.
std::size_t word_right_of(const AnswerLine& line) {
  const std::size_t size = line.chars.size();
  std::size_t i = line.cursor;
  while (i < size && !is_blank_at(line, i)) ++i;
  while (i < size && is_blank_at(line, i)) ++i;
  return i;
}

EditOutcome feed_byte(AnswerLine& line, std::uint16_t code) {
  switch (static_cast<Key>(code)) {
    case Key::ctrl_c: return EditOutcome::broken;
    case Key::enter: return EditOutcome::accepted;
    case Key::backspace:
    case Key::del_char:
      if (line.cursor > 0) {
        --line.cursor;
        line.chars.erase(line.cursor, 1);
      }
      return EditOutcome::editing;
    case Key::escape:
      line.chars.clear();
      line.cursor = 0;
      return EditOutcome::editing;
    case Key::tab: return enter_tab(line);
    default: break;
  }
  if (code >= first_ordinary && code <= last_ordinary) {
    return enter_char(line, static_cast<char>(static_cast<unsigned char>(code)));
  }
  // Other control codes (Ctrl+P, Ctrl+S, line feed, ...) and 253..255.
  return EditOutcome::bell;
}

}  // namespace

void start_answer(AnswerLine& line) {
  line.chars.clear();
  line.cursor = 0;
  line.insert_mode = false;
}

EditOutcome feed_key(AnswerLine& line, Key key) {
  // A cursor set beyond the answer from outside is taken as its end.
  line.cursor = std::min(line.cursor, line.chars.size());
  const auto code = static_cast<std::uint16_t>(key);
  if (code <= 255) return feed_byte(line, code);
  switch (key) {
    case Key::none: return EditOutcome::editing;
    case Key::left:
      if (line.cursor > 0) --line.cursor;
      return EditOutcome::editing;
    case Key::right:
      if (line.cursor < line.chars.size()) ++line.cursor;
      return EditOutcome::editing;
    case Key::home: line.cursor = 0; return EditOutcome::editing;
    case Key::end: line.cursor = line.chars.size(); return EditOutcome::editing;
    case Key::word_left: line.cursor = word_left_of(line); return EditOutcome::editing;
    case Key::word_right: line.cursor = word_right_of(line); return EditOutcome::editing;
    case Key::del:
      if (line.cursor < line.chars.size()) line.chars.erase(line.cursor, 1);
      return EditOutcome::editing;
    case Key::erase_to_end: line.chars.resize(line.cursor); return EditOutcome::editing;
    case Key::insert: line.insert_mode = !line.insert_mode; return EditOutcome::editing;
    default: break;
  }
  // Up, down, the page keys, function keys and anything else decoded: no
  // meaning in a one-line answer.
  return EditOutcome::bell;
}

}  // namespace moontrack
