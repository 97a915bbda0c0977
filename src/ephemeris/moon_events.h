// SPDX-License-Identifier: GPL-3.0-or-later
// The next moonrise and moonset at a station, and the next opening and
// closing of the window in which the Moon stands above a minimum elevation
// at both ends of a path. Found by root finding on the refracted elevation.
#pragma once

#include <optional>

#include "ephemeris/moon_topocentric.h"

namespace moontrack {

// How far ahead the events are looked for (s).
inline constexpr double event_search_span_s = 2.0 * 86400.0;

struct MoonEvents {
  std::optional<double> rise;          // Unix seconds of the next rise, if within the span
  std::optional<double> set;           // next set
  std::optional<double> window_open;   // next opening of the mutual window (with a DX)
  std::optional<double> window_close;  // next closing
};

// Given:
//   from        the instant to search from, seconds since 1970-01-01
//               00:00 UTC (s)
//   earth       the Earth's orientation for the search's span (that of
//               `from` serves: see EarthOrientation)
//   here        the station
//   dx          the DX station, or null for none
//   min_el_rad  the minimum refracted elevation of the window (radians)
//   refraction  the refraction constants
//   span_s      how far ahead to look (s)
// Returns: the events after `from` within span_s; an event not found
// there is left empty.
// Notes:
//  1. Rise and set: the refracted elevation of the Moon's centre crosses 0.
//  2. The window: min(el_here, el_dx) - min_el crosses 0; without a DX no
//     window is searched.
//  3. The search steps forward no further than the elevation can change
//     to reach zero at the fastest rate the Moon's elevation can have, then
//     refines each crossing by regula falsi (Illinois) to under a second.
//     The one orientation serves the whole span.
MoonEvents find_moon_events(double from, const EarthOrientation& earth, const StationSite& here,
                            const StationSite* dx, double min_el_rad,
                            const Refraction& refraction,
                            double span_s = event_search_span_s);

}  // namespace moontrack
