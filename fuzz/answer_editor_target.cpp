// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's answer path: the key decoder fed arbitrary bytes with
// timeouts between them, the answer editor fed the decoded keys, and the
// answer view rendering every state, its bytes fed to a small terminal model.
//
// Input: the first byte picks the console column where the first answer
// starts (1 to 81); the rest are the terminal's bytes. 0xF5 is an escape of
// this harness: 0xF5 0x00 is a timeout (only taken while the decoder waits
// for the rest of a sequence, as the terminal loop does), 0xF5 x is the byte
// x. Enter and Ctrl+C end an answer; the next one starts on a fresh row at
// another column.
//
// Properties:
//  - the answer never exceeds 255 characters, the cursor stays within
//    0..length;
//  - the view writes only printable characters (code page 437 glyphs in
//    UTF-8, each one the glyph of an answer byte), CR, LF, BEL and the
//    cursor moves ESC [ n A, B, C; never an answer byte below 32 as raw;
//  - after every render the terminal shows exactly the answer from its
//    start column, blanks where characters went away, with the cursor on the
//    editing position; it never writes over the prompt, never moves above the
//    answer's first row, into a row it has not made, or beyond column 80, and
//    never leaves the wrap to the terminal;
//  - at Enter or Ctrl+C the cursor ends after the answer's last character and
//    the column handed back is the one that position gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "console/answer_editor.h"
#include "console/answer_view.h"
#include "terminal/cp437.h"
#include "terminal/key_decoder.h"

namespace moontrack::fuzz {
namespace {

constexpr int width = view_width;
constexpr char32_t prompt_cell = 0xFFFF;  // a cell the prompt wrote
constexpr unsigned char harness_escape = 0xF5;

// The terminal as the view sees it: rows of 80 cells from the answer's first
// row down, and xterm's pending wrap after the last column.
struct Terminal {
  std::vector<std::u32string> rows;
  int row = 0;
  int col = 0;                 // 0-based
  bool wrap_pending = false;
  bool in_escape = false;      // an ESC came and its sequence is not finished
  std::string escape;          // the sequence's bytes after the ESC
  std::size_t utf8_left = 0;
  char32_t code_point = 0;
};

void start_terminal(Terminal& t, int start_column) {
  t = Terminal{};
  t.rows.assign(1, std::u32string(width, U' '));
  for (int c = 0; c < std::min(start_column - 1, width); ++c) t.rows[0][static_cast<std::size_t>(c)] = prompt_cell;
  if (start_column > width) {
    t.col = width - 1;
    t.wrap_pending = true;
  } else {
    t.col = start_column - 1;
  }
}

bool is_glyph(char32_t cp) {
  static const std::vector<char32_t> glyphs = [] {
    std::vector<char32_t> all;
    for (int code = 0; code < 256; ++code) all.push_back(cp437_code_point(static_cast<unsigned char>(code)));
    std::sort(all.begin(), all.end());
    return all;
  }();
  return std::binary_search(glyphs.begin(), glyphs.end(), cp);
}

template <class Detail>
void put_cell(Terminal& t, char32_t cp, const Detail& detail) {
  require(cp != prompt_cell && is_glyph(cp), "only code page 437 glyphs are written", detail);
  require(!t.wrap_pending, "the view never leaves a wrap to the terminal", detail);
  require(!(t.row == 0 && t.rows[0][static_cast<std::size_t>(t.col)] == prompt_cell),
          "the prompt is never written over", detail);
  t.rows[static_cast<std::size_t>(t.row)][static_cast<std::size_t>(t.col)] = cp;
  if (t.col == width - 1) {
    t.wrap_pending = true;
  } else {
    ++t.col;
  }
}

template <class Detail>
void finish_escape(Terminal& t, const Detail& detail) {
  // t.escape holds "[", digits and the final byte.
  const std::string& e = t.escape;
  require(e.size() >= 3 && e[0] == '[', "only ESC [ n sequences", detail);
  const char final_byte = e.back();
  int n = 0;
  for (std::size_t i = 1; i + 1 < e.size(); ++i) {
    require(e[i] >= '0' && e[i] <= '9', "a cursor move has a plain count", detail);
    n = std::min(n * 10 + (e[i] - '0'), 100000);
  }
  require(n > 0, "a cursor move of at least one", detail);
  t.wrap_pending = false;
  switch (final_byte) {
    case 'A':
      require(t.row - n >= 0, "never above the answer's first row", detail);
      t.row -= n;
      break;
    case 'B':
      require(t.row + n < static_cast<int>(t.rows.size()), "only into rows the view made", detail);
      t.row += n;
      break;
    case 'C':
      require(t.col + n <= width - 1, "never beyond column 80", detail);
      t.col += n;
      break;
    default:
      require(false, "only the cursor moves A, B and C", detail);
  }
  t.escape.clear();
  t.in_escape = false;
}

template <class Detail>
void feed_terminal(Terminal& t, std::string_view bytes, const Detail& detail) {
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (t.in_escape) {
      t.escape.push_back(ch);
      require(t.escape[0] == '[', "only ESC [ sequences", detail);
      if (b >= 0x40 && b <= 0x7E && t.escape.size() > 1) finish_escape(t, detail);
      require(t.escape.size() < 12, "escape sequences are short", detail);
      continue;
    }
    if (t.utf8_left > 0) {
      require((b & 0xC0) == 0x80, "well-formed UTF-8", detail);
      t.code_point = (t.code_point << 6) | (b & 0x3F);
      if (--t.utf8_left == 0) put_cell(t, t.code_point, detail);
      continue;
    }
    if (b == 27) {
      t.in_escape = true;
      t.escape.clear();
      continue;
    }
    if (b == '\r') {
      t.col = 0;
      t.wrap_pending = false;
    } else if (b == '\n') {
      ++t.row;
      if (t.row == static_cast<int>(t.rows.size())) t.rows.emplace_back(width, U' ');
      t.wrap_pending = false;
    } else if (b == 7) {
      // The bell: nothing to show.
    } else if (b < 32 || b == 127) {
      require(false, "no raw control byte but CR, LF, BEL and ESC", detail);
    } else if (b < 0x80) {
      put_cell(t, b, detail);
    } else if ((b & 0xE0) == 0xC0) {
      t.code_point = b & 0x1F;
      t.utf8_left = 1;
    } else if ((b & 0xF0) == 0xE0) {
      t.code_point = b & 0x0F;
      t.utf8_left = 2;
    } else {
      require(false, "only one- to three-byte UTF-8 glyphs", detail);
    }
  }
}

std::string state_text(const AnswerLine& line, int start_column) {
  return "start column " + std::to_string(start_column) + " cursor " + std::to_string(line.cursor) +
         " insert " + std::to_string(line.insert_mode) + " answer [" + shown(line.chars) + "]";
}

// The terminal shows the answer and the cursor stands where the view says.
template <class Detail>
void check_screen(const Terminal& t, const AnswerLine& line, std::size_t widest, int start_column,
                  bool cursor_at_end, const Detail& detail) {
  require(!t.in_escape && t.utf8_left == 0, "a render ends on a whole character", detail);
  const std::size_t start = static_cast<std::size_t>(start_column - 1);
  auto cell = [&](std::size_t offset) -> char32_t {
    const std::size_t r = offset / width;
    if (r >= t.rows.size()) return U' ';
    return t.rows[r][offset % width];
  };
  for (std::size_t i = 0; i < widest; ++i) {
    const char32_t want =
        i < line.chars.size() ? cp437_code_point(static_cast<unsigned char>(line.chars[i])) : U' ';
    require(cell(start + i) == want, "the terminal shows the answer",
            [&] { return detail() + " at " + std::to_string(i); });
  }
  const std::size_t at = start + (cursor_at_end ? line.chars.size() : line.cursor);
  const auto want_row = static_cast<int>(at / width);
  const auto want_col = static_cast<int>(at % width);
  const bool here = t.row == want_row && t.col == want_col && !t.wrap_pending;
  // At a row start on a row not made yet (and always at the end of a
  // finished answer) the cursor waits at the end of the row above.
  const bool parked = want_col == 0 && want_row >= 1 && t.row == want_row - 1 && t.col == width - 1 &&
                      (cursor_at_end || want_row >= static_cast<int>(t.rows.size()));
  require(here || parked, "the cursor stands on the editing position", [&] {
    return detail() + " terminal at row " + std::to_string(t.row) + " col " + std::to_string(t.col);
  });
}

struct Session {
  AnswerLine line;
  AnswerView view;
  KeyDecoder decoder;
  Terminal terminal;
  int start_column = 1;
  std::size_t widest = 0;  // longest answer shown so far in this answer
  int answers = 0;
};

void begin_answer(Session& s, int start_column) {
  s.start_column = start_column;
  start_answer(s.line);
  begin_view(s.view, start_column);
  s.decoder = KeyDecoder{};
  start_terminal(s.terminal, start_column);
  s.widest = 0;
}

// Applies decoded keys. Enter and Ctrl+C end the answer; the keys after them
// go to the next one.
void apply_keys(Session& s, const std::vector<Key>& keys) {
  for (const Key key : keys) {
    const EditOutcome outcome = feed_key(s.line, key);
    const auto detail = [&] { return state_text(s.line, s.start_column); };
    require(s.line.chars.size() <= answer_limit, "the answer never exceeds 255 characters", detail);
    require(s.line.cursor <= s.line.chars.size(), "the cursor stays within the answer", detail);
    for (const char ch : s.line.chars) {
      const auto b = static_cast<unsigned char>(ch);
      require(b >= 32 && b <= 252, "only ordinary characters enter an answer", detail);
    }
    std::string out;
    if (outcome == EditOutcome::bell) out.push_back('\a');
    if (outcome == EditOutcome::accepted || outcome == EditOutcome::broken) {
      const int column = finish_view(s.view, s.line, out);
      s.widest = std::max(s.widest, s.line.chars.size());
      const auto written = [&] { return detail() + " wrote [" + shown(out) + "]"; };
      feed_terminal(s.terminal, out, written);
      check_screen(s.terminal, s.line, s.widest, s.start_column, true, written);
      const std::size_t end = static_cast<std::size_t>(s.start_column - 1) + s.line.chars.size();
      const int want_column = end > 0 && end % width == 0 ? width + 1 : static_cast<int>(end % width) + 1;
      require(column == want_column, "the column after the answer", detail);
      ++s.answers;
      begin_answer(s, 1 + (s.start_column + 37 * s.answers) % (width + 1));
      continue;
    }
    render_answer(s.view, s.line, out);
    s.widest = std::max(s.widest, s.line.chars.size());
    const auto written = [&] { return detail() + " wrote [" + shown(out) + "]"; };
    feed_terminal(s.terminal, out, written);
    check_screen(s.terminal, s.line, s.widest, s.start_column, false, written);
  }
}

}  // namespace
}  // namespace moontrack::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace moontrack;
  using namespace moontrack::fuzz;
  if (size == 0) return -1;
  Session s;
  begin_answer(s, 1 + data[0] % (width + 1));
  std::vector<Key> keys;
  for (std::size_t i = 1; i < size; ++i) {
    keys.clear();
    unsigned char b = data[i];
    if (b == harness_escape && i + 1 < size) {
      b = data[++i];
      if (b == 0) {
        if (decoder_waiting(s.decoder)) decode_timeout(s.decoder, keys);
        apply_keys(s, keys);
        continue;
      }
    }
    decode_byte(s.decoder, b, keys);
    require(keys.size() <= 2, "a byte completes at most two keys");
    apply_keys(s, keys);
  }
  return 0;
}
