// SPDX-License-Identifier: GPL-3.0-or-later
// The hard copy: banner, day headers, rows and the empty lines between them,
// laid out for 66-line paper by counting lines and feeding with empty lines.
//
// A page feed runs the paper to line 5 of the next page, measured from the
// count each time, so every page is 66 lines: it leaves a top margin of four
// empty lines and repeats the column heading there, unless a day header
// follows, which brings its own. Lines echoed from the console are not
// counted. Each writing statement starts
// its own program line, so a printer failure names that line; a page feed
// names its own lines, not the line that asked for it.
#pragma once

#include "lunar/moon_position.h"
#include "report/row_values.h"
#include "report/run_settings.h"
#include "textio/text_stream.h"

namespace moontrack {

// Carried across days and requests.
struct PageCounters {
  float lines_on_page = 0;  // lines written on the current page
  float feed_lines = 10;    // empty lines the next page feed emits
};

// Thirteen lines: the title, the station, its position and the window codes;
// a station name that wraps adds the lines it takes. They are added to the
// count, which a request's end has put back to 0 at the top of a sheet.
void write_printer_banner(TextStream& printer, PageCounters& pages, const RunSettings& settings);

// Feeds to a new page first when the header would start at line 57 or later;
// then an empty line, the day line, an empty line and the column heading.
void write_printer_day_header(TextStream& printer, PageCounters& pages, const RequestRange& range,
                              float hhmm, float end_hhmm);

// One empty line between runs of rows.
void printer_separator(TextStream& printer, PageCounters& pages);

// One row, then a page feed once the page holds 60 lines.
void write_printer_row(TextStream& printer, PageCounters& pages, float hhmm,
                       const MoonPosition& position, char window_mark);
// The same from the row's values (row_values).
void write_printer_row(TextStream& printer, PageCounters& pages, const RowValues& values);

// Two empty lines between days.
void printer_day_gap(TextStream& printer, PageCounters& pages);

// The end of a request's copy: empty lines to the bottom of the 66-line
// sheet (66 less the count, none when the sheet is full), and the count
// becomes 0. So every request starts on a fresh sheet and a copy ends at a
// perforation.
void write_printer_sheet_end(TextStream& printer, PageCounters& pages);

// Two empty lines between requests.
void printer_request_gap(TextStream& printer, PageCounters& pages);

}  // namespace moontrack
