// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/printer_copy.h"

#include <string_view>

#include "report/console_report.h"
#include "report/report_texts.h"
#include "report/row_values.h"
#include "numeric/checked_arith.h"
#include "textio/print_line.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

namespace {

constexpr std::string_view banner_title = "MOON TRACKING PROGRAM";
constexpr std::string_view banner_station = "DATA COMPUTED FOR ";
constexpr std::string_view banner_windows =
    "U = EUROPEAN WINDOW. W = W-VE WINDOW. J = JA-VK-ZL WINDOW";

// Page geometry, in lines, for 66-line paper. Every page feed runs the paper
// to line 70 counted from the top of the current page: the rest of the page
// and the 4-line top margin of the next one. It is measured afresh from the
// count each time, so a page that ends a line early or late (a day header
// after the lines between days, a row behind a separator) still leaves the
// next page starting at the top of a sheet.
constexpr ext feed_target = 70;
constexpr ext usual_feed_lines = 10;    // from a full page of 60 lines
constexpr ext day_header_limit = 56;    // a header after this many lines feeds first
constexpr ext row_limit = 60;           // a row that fills this many lines feeds after it
constexpr float top_margin = 4;         // empty lines at the top of a page
constexpr float margin_and_heading = 6; // the margin, the column heading, an empty line
constexpr ext day_header_lines = 4;
constexpr ext sheet_lines = 66;

void empty_line(TextStream& printer) { print_line(printer, {}); }

void count_lines(PageCounters& pages, ext lines) {
  pages.lines_on_page = store(static_cast<ext>(pages.lines_on_page) + lines);
}

void measure_feed(PageCounters& pages) {
  pages.feed_lines = store(feed_target - static_cast<ext>(pages.lines_on_page));
}

// Runs the paper on with feed_lines empty lines. A feed longer than usual
// comes from a day header, which brings its own column heading, and puts the
// usual length back; otherwise the heading is repeated below the margin.
void page_feed(TextStream& printer, PageCounters& pages) {
  begin_line(line::page_feed_lines);
  for (ext n = 1; n <= static_cast<ext>(pages.feed_lines); n += 1) empty_line(printer);
  if (static_cast<ext>(pages.feed_lines) > usual_feed_lines) {
    pages.lines_on_page = top_margin;
    pages.feed_lines = store(usual_feed_lines);
    return;
  }
  begin_line(line::page_feed_header);
  print_line(printer, {txt(column_header)});
  empty_line(printer);
  pages.lines_on_page = margin_and_heading;
}

}  // namespace

void write_printer_banner(TextStream& printer, PageCounters& pages, const RunSettings& settings) {
  const long lines_before = printer.lines_ended;
  begin_line(line::banner_top);
  empty_line(printer);
  empty_line(printer);
  empty_line(printer);
  begin_line(line::banner_title);
  empty_line(printer);
  print_line(printer, {col(27), txt(banner_title)});
  begin_line(line::banner_station);
  empty_line(printer);
  print_line(printer, {col(26), txt(banner_station), txt(settings.station_name)});
  begin_line(line::banner_position);
  empty_line(printer);
  print_line(printer, {col(15), txt("LATITUDE: "), num(settings.lat_deg_entered), txt("-"),
                       num(settings.lat_min), txt(" LONGITUDE: "), num(settings.lon_deg_entered),
                       txt("-"), num(settings.lon_min)});
  begin_line(line::banner_windows);
  empty_line(printer);
  print_line(printer, {col(9), txt(banner_windows)});
  begin_line(line::banner_bottom);
  empty_line(printer);
  empty_line(printer);
  // Thirteen lines, and more when a long station name wrapped. They are
  // added to the count, so that the two lines before a later request's
  // banner, at the top of its sheet, are counted too.
  count_lines(pages, static_cast<ext>(printer.lines_ended - lines_before));
}

void write_printer_sheet_end(TextStream& printer, PageCounters& pages) {
  begin_line(line::request_copy_end);
  const ext rest = sheet_lines - static_cast<ext>(pages.lines_on_page);
  for (ext n = 1; n <= rest; n += 1) empty_line(printer);
  pages.lines_on_page = 0;
}

void write_printer_day_header(TextStream& printer, PageCounters& pages, const RequestRange& range,
                              float hhmm, float end_hhmm) {
  begin_line(line::printer_page_check);
  if (static_cast<ext>(pages.lines_on_page) >= day_header_limit) {
    measure_feed(pages);
    page_feed(printer, pages);
  }
  begin_line(line::printer_day_line);
  empty_line(printer);
  print_day_line(printer, 7, range, hhmm, end_hhmm);
  begin_line(line::printer_column_header);
  empty_line(printer);
  print_line(printer, {txt(column_header)});
  begin_line(line::printer_header_count);
  count_lines(pages, day_header_lines);
}

void printer_separator(TextStream& printer, PageCounters& pages) {
  begin_line(line::printer_separator);
  empty_line(printer);
  count_lines(pages, 1);
}

namespace {

// The row on line printer_row, then its count and the page feed it may call for.
void print_and_count_row(TextStream& printer, PageCounters& pages, const RowValues& values) {
  print_row(printer, values);
  begin_line(line::printer_row_count);
  count_lines(pages, 1);
  if (static_cast<ext>(pages.lines_on_page) >= row_limit) {
    measure_feed(pages);
    page_feed(printer, pages);
  }
}

}  // namespace

void write_printer_row(TextStream& printer, PageCounters& pages, float hhmm,
                       const MoonPosition& position, char window_mark) {
  begin_line(line::printer_row);
  print_and_count_row(printer, pages, row_values(hhmm, position, window_mark));
}

void write_printer_row(TextStream& printer, PageCounters& pages, const RowValues& values) {
  begin_line(line::printer_row);
  print_and_count_row(printer, pages, values);
}

void printer_day_gap(TextStream& printer, PageCounters& pages) {
  begin_line(line::printer_day_gap);
  empty_line(printer);
  empty_line(printer);
  count_lines(pages, 2);
}

void printer_request_gap(TextStream& printer, PageCounters& pages) {
  begin_line(line::printer_request_gap);
  empty_line(printer);
  empty_line(printer);
  count_lines(pages, 2);
}

}  // namespace moontrack
