// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/dialogue.h"

#include <limits>

#include "lunar/angle_constants.h"
#include "run/day_sweep.h"
#include "console/console_answers.h"
#include "numeric/checked_arith.h"
#include "textio/print_line.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

namespace {

// Asks for the station and print settings once, then takes one date range after another until the
// operator declines more dates. The settings are kept in `run.settings` and not asked for again,
// while each pass fills a new RequestRange and hands it to run_request. Values with limits go
// through ask_positive, which repeats its question until the answer fits. With hard copy on, the
// banner comes before the sweep and the sheet end after it.
constexpr unsigned char opening_mark = 26;
constexpr std::string_view home_station_name = "QX9Z";

void empty_line(Console& console) { print_line(console.stream, {txt("")}); }

// One field is asked for, so the answer is entry 0; its text is moved out because the list of
// answers is a temporary.
std::string ask_text(Console& console, std::string_view prompt) {
  return std::move(ask_question(console, prompt, {FieldKind::text_field})[0].text);
}

float ask_number(Console& console, std::string_view prompt) {
  return ask_question(console, prompt, {FieldKind::number_field})[0].number;
}

// A printing increment of zero or less would never end a day, and a day
// count that is not a positive whole number would never count down to zero:
// both are refused like a malformed answer. So are an increment below a
// thousandth of a minute, too small to move a float clock near 2400 at all,
// and a day count above 2^24, from where a float count minus one can round
// back to the count itself.
constexpr float smallest_step_minutes = 0.001F;
// For example, 16777220 - 1 is 16777219, which lies halfway between two floats and rounds to the
// even one, 16777220 again.
constexpr float largest_day_count = 16777216.0F;  // 2^24
constexpr float no_limit = std::numeric_limits<float>::max();

float ask_positive(Console& console, std::string_view prompt, float smallest, float largest, bool whole) {
  for (;;) {
    const float value = ask_number(console, prompt);
    // The order matters: floor_of sees only a value already within the limits, and only when
    // `whole` is set. With `whole`, 3 passes and 2.5 fails because its floor is 2. A NaN fails the
    // first comparison and infinity exceeds even `no_limit`, so both are asked for again.
    const bool good = value >= smallest && value <= largest &&
                      (!whole || value == static_cast<float>(floor_of(value)));
    if (good) return value;
    empty_line(console);
    print_line(console.stream, {txt("Redo from start")});
  }
}

void ask_configuration(RunContext& run) {
  Console& con = run.console;
  RunSettings& s = run.settings;

  begin_line(line::opening_mark);
  put_char(con.stream, opening_mark);
  put_line_end(con.stream);
  begin_line(line::title);
  empty_line(con);
  empty_line(con);
  print_line(con.stream, {col(20), txt("MOON TRACKING PROGRAM")});
  begin_line(line::name_spacing);
  empty_line(con);
  empty_line(con);
  begin_line(line::ask_name);
  s.station_name = ask_text(con, "WHAT IS YOUR NAME OR CALL SIGN ");
  begin_line(line::ask_hard_copy);
  empty_line(con);
  s.hard_copy = same_text(ask_text(con, "DO YOU WANT HARD COPY (Y/N) "), "Y");

  begin_line(line::home_station_test);
  // A match skips both position questions. The fixed degrees and minutes are stored in the same
  // fields as typed ones, so the conversion and the position line below treat both alike.
  if (same_text(s.station_name, home_station_name)) {
    begin_line(line::home_station);
    s.lat_deg_entered = 33.0F;
    s.lat_min = 47.1F;
    s.lon_deg_entered = 118.0F;
    s.lon_min = 5.95F;
  } else {
    begin_line(line::ask_latitude);
    auto lat = ask_question(con, "WHAT IS THE LATITUDE IN DEGREES, MINUTES",
                            {FieldKind::number_field, FieldKind::number_field});
    // Degrees and minutes are kept as entered because the position line prints them in that form;
    // the radians are derived separately.
    s.lat_deg_entered = lat[0].number;
    s.lat_min = lat[1].number;
    begin_line(line::ask_longitude);
    auto lon = ask_question(con, "WHAT IS THE LONGITUDE IN DEGREES, MINUTES",
                            {FieldKind::number_field, FieldKind::number_field});
    s.lon_deg_entered = lon[0].number;
    s.lon_min = lon[1].number;
  }
  begin_line(line::latitude_to_rad);
  s.latitude_rad = position_to_rad(s.lat_deg_entered, s.lat_min);
  begin_line(line::longitude_to_rad);
  s.longitude_rad = position_to_rad(s.lon_deg_entered, s.lon_min);

  begin_line(line::ask_increment);
  empty_line(con);
  // The accepted range runs from 0.001 to the largest finite float, wider than the one named in
  // the prompt, and fractions pass because `whole` is false.
  s.step_minutes = ask_positive(con, "WHAT IS THE DESIRED PRINTING INCREMENT IN MINUTES (1-60)",
                                smallest_step_minutes, no_limit, false);

  begin_line(line::station_line);
  empty_line(con);
  print_line(con.stream, {txt("MOON TRACKING DATA COMPUTED FOR "), txt(s.station_name)});
  begin_line(line::position_line);
  empty_line(con);
  print_line(con.stream, {txt("LATITUDE: "), num(s.lat_deg_entered), txt("-"), num(s.lat_min),
                          txt(" LONGITUDE: "), num(s.lon_deg_entered), txt("-"), num(s.lon_min)});
  begin_line(line::near_horizon_text);
  empty_line(con);
  print_line(con.stream, {txt("IF YOU ONLY WANT A PRINTOUT FOR TIMES WHEN THE MOON IS NEAR")});
  begin_line(line::ask_near_horizon);
  const std::string near = ask_text(con, "THE HORIZON ENTER 'H' (OTHERWISE HIT <RETURN>) ");
  begin_line(line::near_horizon_test);
  // Set before the test, so any answer but "H" leaves a limit above 90 degrees, the highest
  // elevation there is.
  s.elevation_limit_deg = 100.0F;
  if (same_text(near, "H")) {
    begin_line(line::ask_elevation_limit);
    empty_line(con);
    s.elevation_limit_deg = ask_number(con, "BELOW WHAT ELEV. IN DEGREES DO YOU WANT PRINTOUT TO OCCUR ");
  }
}

}  // namespace

// For 33 and 47.1 the sum is 0.785 + 33 = 33.785 degrees before scaling. Since the minutes keep
// their own sign, -33.5 degrees has to be given as -33 and -30.
float position_to_rad(float degrees, float minutes) {
  return store((divide(minutes, 60.0L) + ext{degrees}) * ext{rad_per_deg});
}

void run_dialogue(RunContext& run) {
  Console& con = run.console;
  ask_configuration(run);
  for (;;) {
    // Declared inside the loop so that no date or count carries over from the request before; the
    // settings and page counters in `run` do persist.
    RequestRange range;
    begin_line(line::ask_date);
    empty_line(con);
    auto date = ask_question(con, "WHAT IS THE STARTING UTC DATE (MONTH,DAY,YEAR. E.G. 7,4,1982)",
                             {FieldKind::number_field, FieldKind::number_field,
                              FieldKind::number_field});
    range.month = date[0].number;
    range.day = date[1].number;
    range.year = date[2].number;
    begin_line(line::ask_day_count);
    empty_line(con);
    // run_request counts this down to exactly zero, so it must be a whole number of at least 1.
    range.days_left =
        ask_positive(con, "FOR HOW MANY DAYS DO YOU WANT A PRINTOUT ", 1.0F, largest_day_count, true);

    begin_line(line::hard_copy_test);
    if (run.settings.hard_copy) {
      write_printer_banner(run.printer.stream, run.pages, run.settings);
    }
    begin_line(line::call_sweep);
    run_request(run, range);

    // The request's copy ends at the bottom of its sheet, and a spooler job
    // prints now, before the operator is asked for more.
    begin_line(line::request_copy_end);
    if (run.settings.hard_copy) write_printer_sheet_end(run.printer.stream, run.pages);
    // Called without hard copy too, since run_program also connects the console's echo to this
    // printer.
    end_printer_copy(run.printer);

    begin_line(line::additional_dates_text);
    print_line(con.stream, {txt("DO YOU WANT THIS DATA FOR ADDITIONAL DATES? (Y/N)")});
    begin_line(line::ask_additional_dates);
    const std::string more = ask_text(con, "");
    begin_line(line::normal_end_test);
    // Only "N" ends the dialogue; any other answer leads to another request.
    if (same_text(more, "N")) return;
    begin_line(line::request_gap);
    empty_line(con);
    empty_line(con);
    // Placed after the end test, so the gap goes between two requests and never after the last.
    if (run.settings.hard_copy) {
      printer_request_gap(run.printer.stream, run.pages);
    }
    begin_line(line::next_request);
  }
}

}  // namespace moontrack
