// SPDX-License-Identifier: GPL-3.0-or-later
// A small terminal-screen emulator for the tests of what the answer view
// writes: printable UTF-8 characters (one cell each), CR, LF with scrolling,
// BEL, ESC [ n A/B/C/D, and xterm's pending wrap after the last column.
// Anything else is counted as unexpected, and every wrap the terminal makes
// on its own is counted, so a test can insist on neither.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace moontrack::test {

struct VtScreen {
  int width = 80;
  int height = 25;
  std::vector<std::u32string> cells;  // height rows of width cells
  int row = 0;                        // cursor, 0-based
  int col = 0;                        // cursor, 0-based
  bool wrap_pending = false;          // a character was written in the last column
  int auto_wraps = 0;                 // wraps the terminal made by itself
  int scrolls = 0;                    // lines scrolled off the top
  int bells = 0;
  int unexpected = 0;                 // control codes, sequences or bad UTF-8 not emulated
  std::string pending;                // bytes of an unfinished escape sequence or UTF-8 character
};

VtScreen make_screen(int width = 80, int height = 25);

// Feeds bytes as a terminal would receive them.
void feed(VtScreen& screen, std::string_view bytes);

// Row `r` as UTF-8, trailing blanks removed.
std::string row_text(const VtScreen& screen, int r);

}  // namespace moontrack::test
