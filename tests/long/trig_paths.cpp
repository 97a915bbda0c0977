// SPDX-License-Identifier: GPL-3.0-or-later
#include "trig_paths.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "calendar/clock_check.h"
#include "calendar/day_fraction_of.h"
#include "calendar/day_number.h"
#include "calendar/step_clock.h"
#include "lunar/angle_constants.h"
#include "lunar/below_horizon_bound.h"
#include "lunar/classify_window.h"
#include "lunar/count_position.h"
#include "lunar/ecliptic_position.h"
#include "lunar/equatorial_position.h"
#include "lunar/greenwich_hour_angle.h"
#include "lunar/horizon_azimuth.h"
#include "lunar/horizon_elevation.h"
#include "lunar/mean_elements.h"
#include "lunar/quotient_arctan.h"
#include "lunar/window_bounds.h"
#include "numeric/checked_arith.h"
#include "numeric/run_failure.h"
#include "printer/printer_stream.h"
#include "report/row_values.h"
#include "run/program.h"
#include "run/run_context.h"
#include "console/console.h"

TRIG_PATHS_DECLARE(moontrack)

namespace moontrack::trig_paths_impl {
namespace {

float failure_value(const RunFailure& f) {
  return std::bit_cast<float>(0x7FC00000U | (static_cast<std::uint32_t>(f.message) << 16) |
                              f.line);
}

// The sweep's decision that the Moon is certainly below the horizon for a
// whole day count, taken at the first instant of each count as the sweep
// takes it and applied to the count's other instants.
struct CountBelow {
  HorizonBoundDay bound;
  std::uint32_t count_bits = 0;
  bool valid = false;
  bool below = false;
};

std::atomic<long> fall_back_instants{0};
std::atomic<long> fall_back_elevations{0};
std::atomic<long> fall_back_rows{0};
std::atomic<long> fall_back_azimuths{0};

// The selection, the elevation and the azimuth (where the elevation is known
// and not below 0) the day sweep gets for an instant, or its failure. The
// failure's line is left out: the test's threads share the line counter.
struct SweepOutcome {
  float known = 0.0F;
  float elevation = 0.0F;
  float azimuth = 0.0F;
  int failure = -1;
  bool operator==(const SweepOutcome& o) const {
    return std::memcmp(this, &o, sizeof *this) == 0;
  }
};

SweepOutcome extended_outcome(MoonPosition moon, const StationAngles& station, MoonTrig trig,
                              const RoughSinCos& rough_declination) {
  SweepOutcome o;
  try {
    const bool known = horizon_elevation_for_rows(moon, station, trig, rough_declination);
    o.known = known ? 1.0F : 0.0F;
    o.elevation = moon.elevation;
    if (known && moon.elevation >= 0.0F) o.azimuth = horizon_azimuth(moon, station, trig);
  } catch (const RunFailure& f) {
    o.failure = static_cast<int>(f.message);
  }
  return o;
}

SweepOutcome double_outcome(MoonPosition moon, const StationAngles& station, MoonTrig trig,
                            const RoughSinCos& declination_double) {
  SweepOutcome o;
  SweepInstant instant;
  try {
    const bool known =
        horizon_elevation_for_sweep(moon, station, trig, declination_double, instant);
    o.known = known ? 1.0F : 0.0F;
    o.elevation = moon.elevation;
    if (known) {
      ++fall_back_instants;
      if (instant.elevation_extended) ++fall_back_elevations;
    }
    if (known && moon.elevation >= 0.0F) {
      o.azimuth = horizon_azimuth_for_sweep(moon, station, trig, instant);
      ++fall_back_rows;
      if (instant.azimuth_extended) ++fall_back_azimuths;
    }
  } catch (const RunFailure& f) {
    o.failure = static_cast<int>(f.message);
  }
  return o;
}

// The counts the sweep computes (new and not certainly below the horizon),
// and of them those whose position certain_count_position left to the
// extended steps.
std::atomic<long> computed_counts{0};
std::atomic<long> position_fall_backs{0};

bool same_float(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The sweep's position from double precision against the extended steps'
// `moon` and `declination`: where it decides, every value must be the same
// float and the declination's sine and cosine the same extended values.
bool count_position_differs(float days_since_epoch, const MoonPosition& moon,
                            const SinCos& declination, bool tally) {
  MoonPosition quick{};
  SinCos quick_declination{};
  if (!certain_count_position(days_since_epoch, quick, quick_declination)) {
    if (tally) ++position_fall_backs;
    return false;
  }
  return !same_float(quick.ecl_longitude, moon.ecl_longitude) ||
         !same_float(quick.ecl_latitude, moon.ecl_latitude) ||
         !same_float(quick.sin_declination, moon.sin_declination) ||
         !same_float(quick.declination, moon.declination) ||
         !same_float(quick.right_ascension, moon.right_ascension) ||
         !(quick_declination.sin == declination.sin) ||
         !(quick_declination.cos == declination.cos) || !quick_declination.in_range;
}

// One instant as the day sweep computes it, with the step values of each
// formula recorded on the way.
void instant_values(float days_at_0h, float hhmm, const StationAngles& station,
                    float elevation_limit_deg, CountBelow& count, std::vector<float>& out,
                    long& short_cut_differences) {
  const auto put = [&out](float v) { out.push_back(v); };
  bool skipped_by_sweep = false;
  try {
    const float day_fraction = day_fraction_of(hhmm);
    put(day_fraction);
    const float days_since_epoch = store(ext{days_at_0h} + ext{day_fraction});
    put(days_since_epoch);
    const auto bits = std::bit_cast<std::uint32_t>(days_since_epoch);
    bool new_count = false;
    if (!count.valid || count.count_bits != bits) {
      count.count_bits = bits;
      count.valid = true;
      count.below = count_certainly_below(count.bound, days_since_epoch, day_fraction);
      new_count = !count.below;
      if (new_count) ++computed_counts;
    }
    skipped_by_sweep = count.below;
    const MeanElements e = mean_elements(days_since_epoch);
    put(e.mean_longitude);
    put(e.mean_anomaly);
    put(e.sun_mean_anomaly);
    put(e.mean_elongation);
    put(e.arg_latitude);
    put(latitude_argument(e));

    MoonPosition moon{};
    MoonTrig trig;
    ecliptic_position(days_since_epoch, moon);
    put(moon.ecl_longitude);
    put(moon.ecl_latitude);
    // The position takes the series' sines by the angle-sum formulas; each
    // formula with its own sines must store the same floats.
    const float direct_argument = latitude_argument(e);
    if (std::bit_cast<std::uint32_t>(ecliptic_longitude(e)) !=
            std::bit_cast<std::uint32_t>(moon.ecl_longitude) ||
        std::bit_cast<std::uint32_t>(ecliptic_latitude(e, direct_argument)) !=
            std::bit_cast<std::uint32_t>(moon.ecl_latitude)) {
      ++short_cut_differences;
    }
    equatorial_position(moon, trig.declination);
    if (count_position_differs(days_since_epoch, moon, trig.declination, new_count)) {
      ++short_cut_differences;
    }
    put(moon.sin_declination);
    put(moon.declination);
    put(moon.right_ascension);
    const float ra_cos = ra_cos_part(moon.ecl_longitude, moon.ecl_latitude, moon.declination);
    put(ra_cos);
    const float ra_sin = ra_sin_part(moon.ecl_longitude, moon.ecl_latitude, moon.declination);
    put(ra_sin);
    put(quotient_arctan(ra_sin, ra_cos));
    const WindowBounds bounds = window_bounds(moon.declination);
    put(bounds.u_low);
    put(bounds.u_high);
    put(bounds.w_high);
    put(bounds.j_high);

    const float g0 = sidereal_base(days_at_0h);
    put(g0);
    const float hours = reduce_sidereal_hours(unreduced_sidereal_hours(day_fraction, g0));
    put(hours);
    put(raw_hour_angle(hours, moon.right_ascension));
    moon.gha = greenwich_hour_angle(days_at_0h, day_fraction, moon.right_ascension);
    put(moon.gha);

    // The row selection as the sweep makes it, with the elevation's short
    // cut, and as the full elevation gives it: they must agree.
    const ext limit = ext{elevation_limit_deg} * ext{rad_per_deg};
    // The sweep's elevation and azimuth in double precision must be the
    // extended steps' floats, bit for bit, or fail as they do.
    if (!(double_outcome(moon, station, trig, double_sin_cos(trig.declination, moon.declination)) ==
          extended_outcome(moon, station, trig, rough_sin_cos(moon.declination)))) {
      ++short_cut_differences;
    }
    MoonPosition sweep_moon = moon;
    MoonTrig sweep_trig = trig;
    const bool known = horizon_elevation_for_rows(sweep_moon, station, sweep_trig,
                                                  rough_sin_cos(moon.declination));
    const bool sweep_selects = known && sweep_moon.elevation >= 0.0F && !(limit < ext{sweep_moon.elevation});

    horizon_elevation(moon, station, trig);
    const bool full_selects = moon.elevation >= 0.0F && !(limit < ext{moon.elevation});
    if (sweep_selects != full_selects) ++short_cut_differences;
    // An instant the sweep leaves out must have a stored elevation sine
    // strictly between -1 and 0 and an elevation below 0.
    if (skipped_by_sweep) {
      const float full_se = elevation_sine(moon.declination, moon.hour_term, station.latitude_rad);
      if (!(full_se < 0.0F && full_se > -1.0F && moon.elevation < 0.0F) || full_selects) {
        ++short_cut_differences;
      }
    }
    if (known && std::bit_cast<std::uint32_t>(sweep_moon.elevation) !=
                     std::bit_cast<std::uint32_t>(moon.elevation)) {
      ++short_cut_differences;
    }
    put(sweep_selects ? 1.0F : 0.0F);
    put(full_selects ? 1.0F : 0.0F);
    put(moon.hour_term);
    put(moon.elevation);
    const float se = elevation_sine(moon.declination, moon.hour_term, station.latitude_rad);
    put(se);
    put(elevation_cosine(se));

    // The azimuth and the row of every instant, above the horizon or not.
    const float az_cos = azimuth_cos_part(moon.declination, moon.elevation, station.latitude_rad);
    put(az_cos);
    const float az_sin = azimuth_sin_part(moon.declination, moon.hour_term, station.latitude_rad);
    put(az_sin);
    put(quotient_arctan(az_sin, az_cos));
    moon.azimuth = horizon_azimuth(moon, station, trig);
    put(moon.azimuth);
    const char mark = classify_window(moon.declination, moon.gha, bounds);
    put(static_cast<float>(mark));
    const RowValues row = row_values(hhmm, moon, mark);
    put(row.clock);
    put(row.azimuth_deg);
    put(row.elevation_deg);
    put(row.gha_deg);
    put(row.declination_deg);
  } catch (const RunFailure& f) {
    // Nothing may fail at an instant the sweep leaves out.
    if (skipped_by_sweep) ++short_cut_differences;
    put(failure_value(f));
  }
}

}  // namespace

long day_values(const trig_paths::Day& day, std::vector<float>& out, long& short_cut_differences) {
  long instants = 0;
  try {
    const float latitude_rad = store(ext{day.latitude_deg} * ext{rad_per_deg});
    const float longitude_rad = store(ext{day.longitude_deg} * ext{rad_per_deg});
    const StationAngles station = station_angles(latitude_rad, longitude_rad);
    const float days_at_0h = day_number(day.month, day.day, day.year);
    out.push_back(days_at_0h);
    CountBelow count;
    count.bound = horizon_bound_day(station, days_at_0h, sidereal_day(days_at_0h));
    float hhmm = 0.0F;
    bool end_row_done = false;
    for (;;) {
      const ClockCheck check = clock_check(hhmm, day.step_minutes);
      if (check == ClockCheck::day_over || end_row_done) break;
      if (check == ClockCheck::clamp_to_end) hhmm = end_hhmm;
      out.push_back(hhmm);
      instant_values(days_at_0h, hhmm, station, day.elevation_limit_deg, count, out,
                     short_cut_differences);
      ++instants;
      end_row_done = hhmm == end_hhmm;
      hhmm = step_clock(hhmm, day.step_minutes);
    }
  } catch (const RunFailure& f) {
    out.push_back(failure_value(f));
  }
  return instants;
}

trig_paths::SweepFallBacks sweep_fall_backs() {
  return {fall_back_instants.load(), fall_back_elevations.load(), fall_back_rows.load(),
          fall_back_azimuths.load()};
}

void count_position_tally(long& computed, long& fall_backs) {
  computed = computed_counts.load();
  fall_backs = position_fall_backs.load();
}

std::string whole_run(std::string_view answers) {
  std::string captured;
  Console console;
  init_memory_console(console, answers, &captured);
  PrinterStream printer;
  init_printer(printer, "/dev/null");
  RunContext run{console, printer, RunSettings{}, PageCounters{}};
  try {
    (void)run_session(run);
  } catch (const RunFailure& f) {
    captured += "failure ";
    captured += std::to_string(static_cast<int>(f.message));
  }
  flush_console(console);
  close_printer(printer);
  return captured;
}

}  // namespace moontrack::trig_paths_impl
