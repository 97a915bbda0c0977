// SPDX-License-Identifier: GPL-3.0-or-later
// One update of the live program: everything shown, computed from the
// instant, the stations and the options. The screen and the lines only
// render it.
#pragma once

#include <optional>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/minute_orientation.h"
#include "ephemeris/moon_event_cache.h"
#include "ephemeris/minute_sun.h"
#include "ephemeris/moon_events.h"
#include "ephemeris/moon_topocentric.h"
#include "ephemeris/sun_and_phase.h"
#include "live/live_settings.h"
#include "live/radio_frequencies.h"
#include "radio/period_schedule.h"
#include "sys/local_zone.h"

namespace moontrack {

// What stays the same from update to update: the settings and the sites
// worked out from them.
struct LivePlan {
  LiveSettings config;
  StationSite here;
  std::optional<StationSite> dx;
  Refraction refraction;
};

LivePlan make_plan(const LiveSettings& config);

// The sked of one update: with --sked, the frequencies; with --sked,
// --period or --tx, the period under way.
struct SkedState {
  std::optional<double> sked_hz;                // --sked
  DopplerMode mode = DopplerMode::none;
  std::optional<RadioFrequencies> frequencies;  // with the sked: receive now, transmit at tx_for
  double tx_for = 0.0;                          // the instant the transmit frequency is for
  radio::PeriodState period{};                  // the period holding the instant
  bool ptt = false;                             // the PTT, not the grid, says when to transmit
};

struct LiveState {
  double at = 0.0;                  // the instant, Unix seconds (UTC)
  bool in_leap_second = false;      // the instant is in 23:59:60 (at counts 23:59:59)
  TopocentricMoon here;             // the Moon at the station
  GeocentricAngles geocentric;      // GHA, declination, geocentric distance
  double echo_delay_s = 0.0;        // round trip station-Moon-station
  double path_loss_change_db = 0.0; // path loss against the Moon at perigee
  double doppler_self_hz = 0.0;     // own echo's shift, positive approaching
  MoonEvents events;                // rise, set, mutual window
  SunAndPhase sun;                  // the Sun at the station, the Moon's phase
  double libration_spread_hz = 0.0; // own echo's limb-to-limb spread at --freq
  double path_loss_db = 0.0;        // two-way path loss at --freq, isotropic
  sys::LocalZone local;             // the system's zone at the instant
  // With a DX station only:
  std::optional<TopocentricMoon> dx;  // the Moon at the DX station
  double doppler_dx_hz = 0.0;         // the DX's signal heard here
  bool up_here = false;               // refracted elevation >= minimum here
  bool up_dx = false;                 // and at the DX
  double polarisation_offset_deg = 0.0;  // spatial offset, (-90, 90]
  long dx_offset_s = 0;               // the DX's local time minus UTC, by longitude
  // With --sked, --period or --tx only:
  std::optional<SkedState> sked;
};

// The lowest true elevation at which an apparent elevation is shown
// (radians): below it no refraction formula means anything.
inline constexpr double lowest_shown_refracted_rad = -1.0 * deg_to_rad;

// Given: the Moon at a station. Returns: its apparent elevation (radians)
// where it is shown, nothing where the Moon stands more than a degree
// below the horizon.
inline std::optional<double> shown_refracted_elevation(const TopocentricMoon& moon) {
  if (moon.el_rad < lowest_shown_refracted_rad) return std::nullopt;
  return moon.el_refracted_rad;
}

// Given: an east longitude (degrees). Returns: the offset of the zone its
// longitude puts it in (s): the nearest whole hour to longitude / 15, as
// where no zone of the place is known.
long offset_by_longitude(double east_lon_deg);

// Given: the instant (Unix seconds, UTC; with `in_leap_second` the instant
// is in 23:59:60 and `at` counts it as 23:59:59) and the plan. Returns the
// update.
// Notes:
//  1. Doppler to first order in v/c: own echo -2 f rdot / c, the DX's
//     signal -f (rdot_here + rdot_dx) / c, rdot the topocentric range rates
//     (positive receding).
//  2. Echo delay 2 d / c; path loss change 40 log10(d / perigee distance),
//     the radar equation's fourth power of the distance.
//  3. The libration spread and path loss: ephemeris/libration_spread.h and
//     ephemeris/path_loss.h, for the station's own echo.
//  4. The polarisation offset is the geometric one of
//     ephemeris/polarisation_offset.h: the DX's polarisation against this
//     station's in this station's sky plane, positive when the DX's is
//     turned clockwise as seen from here looking at the Moon.
//  5. The sked's frequencies are doppler_plan.h's frequencies_at, receiving
//     at the instant and transmitting at doppler_plan.h's transmit_instant.
LiveState compute_live_state(double at, const LivePlan& plan, bool in_leap_second = false);

// What one update leaves for the next: the Earth's orientation of the
// minute, the Sun of the minute and the events found.
struct LiveCache {
  MinuteOrientation earth;
  MinuteSun sun;
  MoonEventCache events;
};

// Given: as above, and the cache of the updates before. Returns the update
// as above, every shown value within its shown precision of it.
// Notes:
//  1. The orientation is that of the instant's minute
//     (ephemeris/minute_orientation.h), the Sun that of
//     ephemeris/minute_sun.h; the events are kept while they
//     serve (ephemeris/moon_event_cache.h), which also covers a clock that
//     jumps or steps back and a plan that differs from the last call's.
LiveState compute_live_state(double at, const LivePlan& plan, LiveCache& cache,
                             bool in_leap_second = false);

}  // namespace moontrack
