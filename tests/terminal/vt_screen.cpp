// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/vt_screen.h"

#include <algorithm>

#include "terminal/cp437.h"

namespace moontrack::test {

namespace {

// Plays bytes on a grid of cells as a terminal would, so that tests can compare rows and count
// wraps, scrolls and bells. Bytes go from feed to feed_byte, which acts on them at once or gathers
// them in `pending` until an escape sequence or UTF-8 character is whole; run_sequence or
// put_glyph then changes the screen. As `pending` is part of the screen, a sequence may be split
// between calls to feed. Screens must come from make_screen, since a default VtScreen has no cells
// to write into.
void line_feed(VtScreen& s) {
  s.wrap_pending = false;
  if (s.row + 1 < s.height) {
    ++s.row;
    return;
  }
  // On the last row the text moves up instead of the cursor. One row goes and one comes, so
  // `cells` keeps its height; the column stays, as LF does not imply CR.
  s.cells.erase(s.cells.begin());
  s.cells.emplace_back(static_cast<std::size_t>(s.width), U' ');
  ++s.scrolls;
}

// A glyph in the last column leaves the cursor there and only marks the wrap. At width 80 the 80th
// glyph keeps col at 79, and the 81st first moves to column 0 of the next row. A CR in between
// clears the mark, so a line of exactly 80 is not counted as wrapped.
void put_glyph(VtScreen& s, char32_t cp) {
  if (s.wrap_pending) {
    ++s.auto_wraps;
    s.col = 0;
    line_feed(s);
  }
  s.cells[static_cast<std::size_t>(s.row)][static_cast<std::size_t>(s.col)] = cp;
  if (s.col + 1 < s.width) {
    ++s.col;
  } else {
    s.wrap_pending = true;
  }
}

// ESC [ n X with X one of A B C D, ESC [ H (home) and ESC [ 2 J (clear);
// anything else is unexpected.
void run_sequence(VtScreen& s, std::string_view seq) {
  // The caller passes ESC, [ and a final byte at the least, so the length cannot go below zero.
  // ESC [ 12 C leaves "12".
  const std::string_view body = seq.substr(2, seq.size() - 3);
  if (seq.back() == 'H' && body.empty()) {
    s.row = s.col = 0;
    s.wrap_pending = false;
    return;
  }
  if (seq.back() == 'J' && body == "2") {
    for (std::u32string& row : s.cells) row.assign(static_cast<std::size_t>(s.width), U' ');
    s.wrap_pending = false;
    return;
  }
  int n = 0;
  for (char ch : body) {
    if (ch < '0' || ch > '9') {
      ++s.unexpected;
      return;
    }
    n = n * 10 + (ch - '0');
  }
  // A missing count and a count of 0 both move by one. The moves below stop at the edges and do
  // not scroll.
  n = std::max(n, 1);
  s.wrap_pending = false;
  switch (seq.back()) {
    case 'A': s.row = std::max(0, s.row - n); break;
    case 'B': s.row = std::min(s.height - 1, s.row + n); break;
    case 'C': s.col = std::min(s.width - 1, s.col + n); break;
    case 'D': s.col = std::max(0, s.col - n); break;
    default: ++s.unexpected; break;
  }
}

std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // Continuation bytes (0x80 to 0xBF) and 0xF8 upwards cannot begin a character.
  return 0;
}

char32_t utf8_decode(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 1) return lead;
  // The shift leaves just the lead byte's own bits: 0x1F, 0x0F or 0x07 for two, three or four
  // bytes. E2 94 80 starts as 2, becomes 0x94, then 0x2500.
  char32_t cp = lead & (0x7F >> bytes.size());
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return cp;
}

void feed_byte(VtScreen& s, unsigned char b) {
  if (!s.pending.empty() && s.pending[0] == '\x1b') {
    s.pending.push_back(static_cast<char>(b));
    // The second byte is judged apart because '[' itself lies in the range of final bytes and
    // would end the sequence at once.
    if (s.pending.size() == 2) {
      if (b != '[') {
        ++s.unexpected;
        s.pending.clear();
      }
      return;
    }
    if (b >= 0x40 && b <= 0x7E) {
      run_sequence(s, s.pending);
      s.pending.clear();
    }
    return;
  }
  if (!s.pending.empty()) {
    if ((b & 0xC0) != 0x80) {
      ++s.unexpected;
      s.pending.clear();
      // The byte that broke the character is looked at afresh, so a CR or ESC there still works.
      // With `pending` now empty this goes one level deep.
      feed_byte(s, b);
      return;
    }
    s.pending.push_back(static_cast<char>(b));
    if (s.pending.size() == utf8_length(static_cast<unsigned char>(s.pending[0]))) {
      const char32_t cp = utf8_decode(s.pending);
      s.pending.clear();
      if ((cp >= 0x80 && cp < 0xA0) || cp == 0x7F) {
        ++s.unexpected;  // C1 controls
      } else {
        put_glyph(s, cp);
      }
    }
    return;
  }
  switch (b) {
    case '\r':
      s.col = 0;
      s.wrap_pending = false;
      return;
    case '\n': line_feed(s); return;
    case '\a': ++s.bells; return;
    case 0x1b: s.pending.assign(1, '\x1b'); return;
    default: break;
  }
  if (b < 0x20 || b == 0x7F) {
    ++s.unexpected;
    return;
  }
  const std::size_t len = utf8_length(b);
  if (len == 0) {
    ++s.unexpected;
  } else if (len == 1) {
    put_glyph(s, b);
  } else {
    s.pending.assign(1, static_cast<char>(b));
  }
}

}  // namespace

VtScreen make_screen(int width, int height) {
  VtScreen s;
  s.width = width;
  s.height = height;
  s.cells.assign(static_cast<std::size_t>(height),
                 std::u32string(static_cast<std::size_t>(width), U' '));
  return s;
}

void feed(VtScreen& screen, std::string_view bytes) {
  for (char ch : bytes) feed_byte(screen, static_cast<unsigned char>(ch));
}

std::string row_text(const VtScreen& screen, int r) {
  // A copy, so that trimming leaves the screen as it is. `r` must be a valid row, since it is not
  // checked.
  std::u32string cells = screen.cells[static_cast<std::size_t>(r)];
  while (!cells.empty() && cells.back() == U' ') cells.pop_back();
  std::string out;
  for (char32_t cp : cells) append_utf8(out, cp);
  return out;
}

}  // namespace moontrack::test
