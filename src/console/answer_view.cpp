// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/answer_view.h"

#include <algorithm>

#include "terminal/cp437.h"

namespace moontrack {

namespace {

std::size_t row_length(const AnswerView& v) { return static_cast<std::size_t>(v.width); }

std::size_t start_offset(const AnswerView& v) {
  return static_cast<std::size_t>(v.start_column - 1);
}

std::size_t row_of(const AnswerView& v, std::size_t offset) { return offset / row_length(v); }

bool at_row_start(const AnswerView& v, std::size_t offset) {
  return offset > 0 && offset % row_length(v) == 0;
}

// The cell the terminal cursor physically stands on (after the last column
// of the previous row when parked).
struct Physical {
  std::size_t row;
  std::size_t column;  // 1-based
};

Physical physical(const AnswerView& v) {
  if (v.parked) return {row_of(v, v.at) - 1, row_length(v)};
  return {row_of(v, v.at), v.at % row_length(v) + 1};
}

void append_count(std::string& out, std::size_t n, char final_byte) {
  out += "\x1b[";
  out += std::to_string(n);
  out.push_back(final_byte);
}

// Moves the terminal cursor to `offset`, or parks it at the end of the row
// above when `park` is set (offset then starts a row). Only rows that exist
// are entered. "\r" comes first: it also ends a pending wrap.
void move_to(AnswerView& v, std::size_t offset, bool park, std::string& out) {
  if (v.at == offset && v.parked == park) return;
  const Physical from = physical(v);
  v.at = offset;
  v.parked = park;
  const Physical to = physical(v);
  out.push_back('\r');
  if (to.row < from.row) append_count(out, from.row - to.row, 'A');
  if (to.row > from.row) append_count(out, to.row - from.row, 'B');
  if (to.column > 1) append_count(out, to.column - 1, 'C');
}

// Goes to `offset` for showing the cursor there: a row start on a row that
// does not exist yet is shown parked at the end of the row above.
void place_cursor(AnswerView& v, std::size_t offset, std::string& out) {
  const bool park = at_row_start(v, offset) && row_of(v, offset) >= static_cast<std::size_t>(v.rows);
  move_to(v, offset, park, out);
}

// Writes one glyph at the cursor's offset and steps past it. A character for
// column 1 of a row is preceded by "\r\n" when the cursor is parked above it,
// which creates the row when it does not exist yet.
void write_cell(AnswerView& v, unsigned char code, std::string& out) {
  if (v.parked) {
    out += "\r\n";
    v.parked = false;
    v.rows = std::max(v.rows, static_cast<int>(row_of(v, v.at)) + 1);
  }
  append_cp437_glyph(out, code);
  ++v.at;
  if (v.at % row_length(v) == 0) v.parked = true;  // after column 80: the wrap is ours to make
}

}  // namespace

void begin_view(AnswerView& view, int start_column) {
  view = AnswerView{};
  view.start_column = std::clamp(start_column, 1, view_width + 1);
  view.at = start_offset(view);
  // After a prompt that filled column 80 the terminal stands at that row's end.
  view.parked = at_row_start(view, view.at);
}

void render_answer(AnswerView& view, const AnswerLine& line, std::string& out) {
  const std::string& now = line.chars;
  const std::string& before = view.shown;
  const std::size_t common = std::min(now.size(), before.size());
  std::size_t first = 0;
  while (first < common && now[first] == before[first]) ++first;

  if (first < std::max(now.size(), before.size())) {
    const std::size_t offset = start_offset(view) + first;
    // Writing starts on `offset`: parked above it when it begins a row, so
    // that the "\r\n" before its character is written as for a new row.
    move_to(view, offset, at_row_start(view, offset), out);
    for (std::size_t i = first; i < now.size(); ++i) {
      write_cell(view, static_cast<unsigned char>(now[i]), out);
    }
    for (std::size_t i = now.size(); i < before.size(); ++i) write_cell(view, ' ', out);
    view.shown = now;
  }
  place_cursor(view, start_offset(view) + std::min(line.cursor, now.size()), out);
}

int finish_view(AnswerView& view, const AnswerLine& line, std::string& out) {
  render_answer(view, line, out);
  const std::size_t end = start_offset(view) + view.shown.size();
  move_to(view, end, at_row_start(view, end), out);
  return view_column(view);
}

int view_column(const AnswerView& view) {
  if (view.parked) return view.width + 1;
  return static_cast<int>(view.at % row_length(view)) + 1;
}

}  // namespace moontrack
