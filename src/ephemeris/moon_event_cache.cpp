// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/moon_event_cache.h"

#include <algorithm>

namespace moontrack {
namespace {

// How much further than the span the kept search looks (s).
constexpr double lookahead_s = 3600.0;

// The event if it lies within the span of `at`.
std::optional<double> within_span(const std::optional<double>& t, double at) {
  // Only the far end is tested here: serves() has already turned down kept events that are not
  // after `at`.
  if (t && *t <= at + event_search_span_s) return t;
  return std::nullopt;
}

bool same_site(const StationSite& a, const StationSite& b) {
  return a.lat_rad == b.lat_rad && a.east_lon_rad == b.east_lon_rad && a.height_m == b.height_m;
}

bool same_refraction(const Refraction& a, const Refraction& b) {
  return a.model == b.model && a.pressure_hpa == b.pressure_hpa &&
         a.temperature_c == b.temperature_c;
}

}  // namespace

bool MoonEventCache::serves(double at, const Inputs& now, const std::array<bool, 2>& above) const {
  // The signs are compared as well as the times because a refined crossing is only good to a
  // fraction of a second: the elevation may have changed sign while the kept time still seems to
  // lie ahead.
  if (!inputs_ || at < from_ || above != above_) return false;
  const Inputs& was = *inputs_;
  // The has_value() comparison comes first, so both sites exist when they are dereferenced.
  if (!same_site(was.here, now.here) || was.dx.has_value() != now.dx.has_value() ||
      (now.dx && !same_site(*was.dx, *now.dx)) || was.min_el_rad != now.min_el_rad ||
      !same_refraction(was.refraction, now.refraction) || was.dut1_s != now.dut1_s) {
    return false;
  }
  const std::optional<double> all[] = {found_.rise, found_.set, found_.window_open,
                                       found_.window_close};
  // Without a DX the two window entries are always empty; counting them as unfound would force a
  // new search every hour.
  const std::size_t count = now.dx ? 4 : 2;
  for (std::size_t i = 0; i < count; ++i) {
    if (all[i] && !(*all[i] > at)) return false;
    // A search from 0 s covers 172800 + 3600 = 176400 s. At 3600 s the span ends exactly there;
    // any later, an event beyond the searched stretch could be missed.
    if (!all[i] && at > from_ + lookahead_s) return false;
  }
  return true;
}

const MoonEvents& MoonEventCache::events(double at, const EarthMoon& moon,
                                         const EarthOrientation& earth, const StationSite& here,
                                         const StationSite* dx, double min_el_rad,
                                         const Refraction& refraction) {
  Inputs now{here, std::nullopt, min_el_rad, refraction, earth.dut1_seconds()};
  if (dx != nullptr) now.dx = *dx;
  const double el = refracted_moon_elevation(moon, here, refraction);
  // These are the same functions, with zero counted as above, that the search tests for crossings.
  // Without a DX the second stays false, so it never causes a mismatch.
  std::array<bool, 2> above{el >= 0.0, false};
  if (dx != nullptr) {
    above[1] = std::min(el, refracted_moon_elevation(moon, *dx, refraction)) - min_el_rad >= 0.0;
  }
  if (!serves(at, now, above)) {
    found_ = find_moon_events(at, earth, here, dx, min_el_rad, refraction,
                              event_search_span_s + lookahead_s);
    inputs_ = now;
    from_ = at;
    above_ = above;
    ++searches_;
  }
  // The trimming works on a copy, so an event up to an hour beyond the span stays in found_ and
  // appears once `at` comes near enough. The next call overwrites the returned object.
  events_ = {within_span(found_.rise, at), within_span(found_.set, at),
             within_span(found_.window_open, at), within_span(found_.window_close, at)};
  return events_;
}

}  // namespace moontrack
