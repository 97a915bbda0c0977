// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/console_report.h"

#include "report/report_texts.h"
#include "report/row_values.h"
#include "textio/print_line.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

// Shared by the console, which passes column 5, and the printer copy, which passes 7. It starts no
// program line itself, so the caller must call begin_line first.
void print_day_line(TextStream& stream, std::int16_t column, const RequestRange& range, float hhmm,
                    float end_hhmm) {
  print_line(stream, {col(column), txt("POSITION OF MOON ON "), num(range.month), txt("/"),
                      num(range.day), txt("/"), num(range.year), txt(" "), num(hhmm), txt("-"),
                      num(end_hhmm), txt(" UTC FOLLOWS:")});
}

// Each begin_line comes before the output it covers, so a failed write is reported under that
// line. Keep the pairs together when changing the layout.
void write_day_header(TextStream& console, const RequestRange& range, float hhmm, float end_hhmm) {
  begin_line(line::console_day_header);
  print_line(console, {txt("")});
  begin_line(line::console_day_line);
  print_day_line(console, 5, range, hhmm, end_hhmm);
  begin_line(line::console_column_header);
  print_line(console, {txt("")});
  print_line(console, {txt(column_header)});
  begin_line(line::console_header_gap);
  print_line(console, {txt("")});
  print_line(console, {txt("")});
}

// Unlike write_printer_row, neither overload calls begin_line or counts lines; the caller's
// current program line stays in force.
void write_row(TextStream& console, float hhmm, const MoonPosition& moon, char window_mark) {
  print_row(console, row_values(hhmm, moon, window_mark));
}

void write_row(TextStream& console, const RowValues& values) { print_row(console, values); }

}  // namespace moontrack
