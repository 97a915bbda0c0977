// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/day_sweep.h"

#include <bit>
#include <cstdint>
#include <initializer_list>

#include "calendar/advance_date.h"
#include "calendar/clock_check.h"
#include "calendar/clock_walk.h"
#include "calendar/day_number.h"
#include "lunar/angle_constants.h"
#include "lunar/below_horizon_bound.h"
#include "lunar/classify_window.h"
#include "lunar/count_position.h"
#include "lunar/ecliptic_position.h"
#include "lunar/equatorial_position.h"
#include "lunar/greenwich_hour_angle.h"
#include "lunar/horizon_azimuth.h"
#include "lunar/horizon_elevation.h"
#include "lunar/window_bounds.h"
#include "report/console_report.h"
#include "report/printer_copy.h"
#include "report/row_values.h"
#include "numeric/checked_arith.h"
#include "textio/print_line.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

namespace {

void empty_line(Console& console) { print_line(console.stream, {txt("")}); }

// The ecliptic and equatorial positions and the window limits depend on
// nothing but the instant's day count, a float: consecutive clock times
// whose counts round to the same float (1/256 day apart from 1989 on, so
// five or six one-minute rows) get them from the first of them instead of
// computing the same values again. The hour angle and everything after it
// still follow every clock step.
// A count whose Moon is certainly below the horizon at all of its instants
// (count_certainly_below) gets no values: none of its instants is shown, and
// nothing reads the values of an instant that is not shown.
// The values live here and the instants work on them in place: the
// instant's own fields (the hour angle and what follows it, in `moon` and
// `trig.hour_term`) are written by each instant before anything reads them,
// so nothing is copied in or out per instant.
struct SameDayCount {
  std::uint32_t count_bits = 0;  // the day count the values belong to, bit for bit
  bool valid = false;
  bool below = false;            // certainly below the horizon; no values
  MoonPosition moon;             // ecliptic and equatorial fields; the instant's own
  MoonTrig trig;                 // declination: of moon.declination; hour_term: the instant's
  RoughSinCos rough_declination; // trig.declination rounded to double
  WindowBounds bounds;
};

// The rows of one day, 0000 to 2400, on the clock of `schedule`.
// The calendar, lunar and printer operations start their own program lines;
// the sweep starts the lines of its own steps.

// Starts the given program lines in their order, for steps that are known
// not to fail. With no operator key waiting (almost always) that is the last
// line's number alone: the numbers before it would be seen by nothing but a
// failure report, and none of these steps fails. A key that arrives while
// they pass is acted on at the next line started, as it would be a moment
// later anyway.
void pass_lines(std::initializer_list<std::uint16_t> lines) {
  if (operator_keys_arrived == 0) [[likely]] {
    current_line = *(lines.end() - 1);
    return;
  }
  for (const std::uint16_t n : lines) begin_line(n);
}

// The lines an instant of a count certainly below the horizon would start,
// in their order: the position series and window limits on the first
// instant of the count, the hour angle, the elevation and the two tests on
// every instant.
void start_position_lines() {
  pass_lines({line::mean_longitude, line::mean_anomaly, line::sun_mean_anomaly,
              line::mean_elongation, line::arg_latitude, line::longitude_step_1,
              line::longitude_step_2, line::longitude_step_3, line::longitude_step_4,
              line::latitude_argument, line::ecl_latitude, line::sin_declination,
              line::declination, line::ra_cos_part, line::ra_sin_part, line::ra_arctan,
              line::right_ascension, line::window_u_low, line::window_u_high,
              line::window_w_high, line::window_j_high});
}

// The lines of the position series, for a count whose position
// certain_count_position decided (where none of its steps can fail); the
// window limits start their own lines after them.
void start_series_lines() {
  pass_lines({line::mean_longitude, line::mean_anomaly, line::sun_mean_anomaly,
              line::mean_elongation, line::arg_latitude, line::longitude_step_1,
              line::longitude_step_2, line::longitude_step_3, line::longitude_step_4,
              line::latitude_argument, line::ecl_latitude, line::sin_declination,
              line::declination, line::ra_cos_part, line::ra_sin_part, line::ra_arctan,
              line::right_ascension});
}

void start_below_horizon_lines() {
  pass_lines({line::sidereal_base, line::sidereal_hours, line::sidereal_reduce, line::gha_raw,
              line::gha_range, line::hour_term, line::elevation_sine, line::elevation_cosine,
              line::elevation, line::below_horizon_test, line::above_limit_test});
}

void sweep_day(RunContext& run, const RequestRange& range, const StationAngles& station,
               ClockSchedule& schedule) {
  const RunSettings& s = run.settings;
  Console& con = run.console;

  begin_line(line::day_start);
  float hhmm = 0.0F;
  write_day_header(con.stream, range, hhmm, end_hhmm);
  if (s.hard_copy) write_printer_day_header(run.printer.stream, run.pages, range, hhmm, end_hhmm);
  begin_line(line::last_row_reset);
  float last_row_fraction = 2.0F;
  const float days_at_0h = day_number(range.month, range.day, range.year);
  const SiderealDay sidereal = sidereal_day(days_at_0h);
  const HorizonBoundDay bound = horizon_bound_day(station, days_at_0h, sidereal);

  // The visibility limit and the separator threshold are formulas compared in
  // extended precision; they do not change during the day.
  const ext elevation_limit = ext{s.elevation_limit_deg} * ext{rad_per_deg};
  const ext separator_gap = divide(2.0L * ext{s.step_minutes}, 1440.0L);

  SameDayCount same_count;
  ClockWalk walk(schedule, s.step_minutes);
  while (walk.next_row()) {
    hhmm = walk.hhmm();
    const float day_fraction = walk.day_fraction();
    begin_line(line::days_since_epoch);
    const float days_since_epoch = store(ext{days_at_0h} + ext{day_fraction});

    const auto count_bits = std::bit_cast<std::uint32_t>(days_since_epoch);
    if (!(same_count.valid && same_count.count_bits == count_bits)) {
      same_count.valid = false;  // until the new count's values stand
      same_count.below = count_certainly_below(bound, days_since_epoch, day_fraction);
      if (same_count.below) {
        start_position_lines();
      } else {
        if (certain_count_position(days_since_epoch, same_count.moon,
                                   same_count.trig.declination)) {
          start_series_lines();
        } else {
          ecliptic_position(days_since_epoch, same_count.moon);
          equatorial_position(same_count.moon, same_count.trig.declination);
        }
        same_count.bounds = window_bounds(same_count.moon.declination);
        same_count.rough_declination =
            double_sin_cos(same_count.trig.declination, same_count.moon.declination);
      }
      same_count.count_bits = count_bits;
      same_count.valid = true;
    }
    if (same_count.below) {
      start_below_horizon_lines();
      walk.step();
      continue;
    }
    MoonPosition& moon = same_count.moon;
    MoonTrig& trig = same_count.trig;
    const RoughSinCos& rough_declination = same_count.rough_declination;
    const WindowBounds& bounds = same_count.bounds;
    moon.gha = greenwich_hour_angle(sidereal, day_fraction, moon.right_ascension);
    SweepInstant instant;
    const bool elevation_known =
        horizon_elevation_for_sweep(moon, station, trig, rough_declination, instant);

    begin_line(line::below_horizon_test);
    const bool selected = elevation_known && moon.elevation >= 0.0F;
    begin_line(line::above_limit_test);
    if (selected && !(elevation_limit < ext{moon.elevation})) {
      moon.azimuth = horizon_azimuth_for_sweep(moon, station, trig, instant);
      begin_line(line::separator_test);
      if (ext{day_fraction} - ext{last_row_fraction} > separator_gap) {
        empty_line(con);
        if (s.hard_copy) {
          printer_separator(run.printer.stream, run.pages);
        }
      }
      // The row's values once, for the window test, the console and the
      // printer. Rounding the azimuth and the elevation here on line
      // classify_window rather than on the row's own line changes no failure
      // report: the angles of a chain that got this far lie within a turn,
      // where the rounding cannot overflow.
      begin_line(line::classify_window);
      RowValues row = row_values(hhmm, moon, ' ');
      row.mark = classify_rounded_window(row.declination_deg, row.gha_deg, bounds);
      begin_line(line::console_row);
      write_row(con.stream, row);
      if (s.hard_copy) write_printer_row(run.printer.stream, run.pages, row);
      begin_line(line::last_row_fraction);
      last_row_fraction = day_fraction;
    }
    walk.step();
  }
}

}  // namespace

void run_request(RunContext& run, RequestRange& range) {
  // The station's sines and cosines, once for all the request's instants.
  const StationAngles station =
      station_angles(run.settings.latitude_rad, run.settings.longitude_rad);
  // The clock of the request's first day, replayed on the others.
  ClockSchedule schedule;
  for (;;) {
    sweep_day(run, range, station, schedule);
    begin_line(line::end_of_day_line);
    empty_line(run.console);
    begin_line(line::days_left_count);
    range.days_left = store(ext{range.days_left} - 1.0L);
    begin_line(line::request_done_test);
    if (range.days_left == 0.0F) return;
    advance_date(range.month, range.day, range.year);
    begin_line(line::next_day_line);
    empty_line(run.console);
    if (run.settings.hard_copy) printer_day_gap(run.printer.stream, run.pages);
    begin_line(line::next_day);
  }
}

}  // namespace moontrack
