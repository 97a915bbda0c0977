// SPDX-License-Identifier: GPL-3.0-or-later
// The tables on the console: day headers and rows.
#pragma once

#include "lunar/moon_position.h"
#include "report/row_values.h"
#include "report/run_settings.h"
#include "textio/text_stream.h"

namespace moontrack {

// Items of the day line after its column advance: "POSITION OF MOON ON ",
// month, "/", day, "/", year, " ", hhmm, "-", end_hhmm, " UTC FOLLOWS:".
void print_day_line(TextStream& stream, std::int16_t column, const RequestRange& range, float hhmm,
                    float end_hhmm);

// An empty line, the day line at column 5, an empty line, the column heading
// and two empty lines.
void write_day_header(TextStream& console, const RequestRange& range, float hhmm, float end_hhmm);

// One row: clock, azimuth, elevation, GHA, declination and window mark.
void write_row(TextStream& console, float hhmm, const MoonPosition& moon, char window_mark);
// The same from the row's values (row_values), computed once for the console
// and the printer.
void write_row(TextStream& console, const RowValues& values);

}  // namespace moontrack
