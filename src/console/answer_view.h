// SPDX-License-Identifier: GPL-3.0-or-later
// Showing the answer being edited on the terminal.
//
// The answer is laid out on 80-column rows starting at the console column
// where it begins. After every edit the view writes only what brings the
// terminal from what it shows to the new state: the text from the first
// changed position on, spaces over characters that went away, and a move to
// the editing position. Characters go out as code page 437 glyphs, so no
// answer byte ever reaches the terminal as a control code.
//
// Only relative movement is used: "\r" and ESC [ n C to place the cursor in
// a row, ESC [ n A and ESC [ n B between rows that exist, and "\r\n" to start
// the next row (the terminal's own wrap is never relied on, so a row never
// exceeds 80 columns even on a wider terminal). Row 0 is the row where the
// answer starts; rows below it exist once the view has gone to them.
#pragma once

#include <cstddef>
#include <string>

#include "console/answer_editor.h"

namespace moontrack {

inline constexpr int view_width = 80;

struct AnswerView {
  int start_column = 1;     // console column of the answer's first character, 1..81
  int width = view_width;   // columns per row
  std::string shown;        // the answer text as the terminal shows it now
  std::size_t at = 0;       // terminal cursor: cell offset from column 1 of row 0
  bool parked = false;      // the cursor stands after the last column of the row
                            // above `at` (a row end), not on `at` itself
  int rows = 1;             // rows that exist: row 0 to rows - 1
};

// Starts the view of an empty answer. `start_column` is the console column
// after the prompt: 81 when the prompt filled column 80, the terminal then
// standing at the end of that row with its wrap pending.
void begin_view(AnswerView& view, int start_column);

// Appends to `out` the bytes that make the terminal show `line`, with the
// terminal cursor at the editing position.
void render_answer(AnswerView& view, const AnswerLine& line, std::string& out);

// Shows `line` and puts the terminal cursor just after its last character
// (Enter and Ctrl+C both end this way). Returns the console column that the
// console stream takes afterwards: 1..80, or 81 when the answer ends in
// column 80 (the console then starts the next row itself, lazily).
int finish_view(AnswerView& view, const AnswerLine& line, std::string& out);

// Console column of the terminal cursor as the view left it, in the same
// lazy-wrap sense (81 when it stands after column 80).
int view_column(const AnswerView& view);

}  // namespace moontrack
