// SPDX-License-Identifier: GPL-3.0-or-later
// The next rise, set and window kept from one update to the next. The
// search costs some sixty evaluations of the Moon; a second later the same
// events are still the next ones, so one search serves until the earliest
// of them has passed, the clock steps back, or the inputs change.
#pragma once

#include <array>
#include <optional>

#include "ephemeris/moon_events.h"

namespace moontrack {

class MoonEventCache {
 public:
  // Given:
  //   at          the instant, seconds since 1970-01-01 00:00 UTC (s)
  //   moon        the Moon in the terrestrial frame at `at`
  //   earth       the Earth's orientation of a span holding `at`
  //   here, dx, min_el_rad, refraction  as for find_moon_events
  // Returns: the events after `at`, as find_moon_events finds them.
  // Notes:
  //  1. The kept events serve while the earliest found lies after `at`,
  //     `at` is not before the instant searched from, the inputs are those
  //     of the search, and the refracted elevation here and the window's
  //     margin at `at` have the signs they had when searched: no crossing
  //     lies between, so the next ones are those found. Otherwise the
  //     events are searched afresh from `at`.
  //  2. The search looks an hour further than event_search_span_s, and an
  //     event is given only while it lies within that span of `at`. While
  //     an event is unfound, the kept search serves for that hour: up to
  //     its end nothing unseen can come within the span.
  //  3. Kept events differ from a fresh search by the search's own
  //     tolerance (under a second) and the orientation's drift.
  const MoonEvents& events(double at, const EarthMoon& moon, const EarthOrientation& earth,
                           const StationSite& here, const StationSite* dx, double min_el_rad,
                           const Refraction& refraction);

  // Returns: how many searches the cache has made (for its tests).
  long searches() const { return searches_; }

 private:
  struct Inputs {
    StationSite here;
    std::optional<StationSite> dx;
    double min_el_rad = 0.0;
    Refraction refraction;
    double dut1_s = 0.0;
  };

  bool serves(double at, const Inputs& inputs, const std::array<bool, 2>& above) const;

  std::optional<Inputs> inputs_;  // empty until the first search
  double from_ = 0.0;             // the instant searched from
  std::array<bool, 2> above_{};   // the searched functions >= 0 at from_
  MoonEvents found_;   // as searched, over the longer span
  MoonEvents events_;  // as given for the last call
  long searches_ = 0;
};

}  // namespace moontrack
