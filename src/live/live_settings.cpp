// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_settings.h"

#include "live/plan_options.h"
#include "live/radio_frequency_options.h"

namespace moontrack {

// The first refusal ends the checks, so a refused `s` may already hold the new station.
std::optional<Fault> check_settings(LiveSettings& s) {
  const StationInput& in = s.station_input;
  // A locator wins over coordinates, even over a lone latitude, which is then not refused.
  if (in.locator_point) {
    s.station = *in.locator_point;
    s.station_text = in.locator_text;
  } else if (in.lat_deg && in.lon_deg) {
    s.station = GeoPoint{*in.lat_deg, *in.lon_deg};
    s.station_text = in.lat_text + " " + in.lon_text;
  } else if (in.lat_deg || in.lon_deg) {
    // Exactly one of the pair is set here, so testing the latitude alone picks the message.
    return Fault::usage(in.lat_deg ? "--lat needs --lon as well" : "--lon needs --lat as well");
  } else {
    return Fault::usage("no station: give --locator, or --lat and --lon (or set them in live.conf)");
  }
  if (auto refusal = check_plan_settings(s)) return refusal;
  if (auto refusal = rotator::check_rotator_settings(s.rotator)) return refusal;
  // Keeps the tracker's minimum equal to the one pass_azimuths plans with.
  s.rotator.pointing.min_el_deg = s.min_el_deg;
  if (auto refusal = check_radio_frequencies(s)) return refusal;
  return std::nullopt;
}

}  // namespace moontrack
