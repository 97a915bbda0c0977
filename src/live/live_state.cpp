// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_state.h"

#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/polarisation_offset.h"
#include "ephemeris/libration_spread.h"
#include "ephemeris/path_loss.h"
#include "live/doppler_plan.h"

namespace moontrack {

// Turns the live settings and an instant into one complete update. The sites are worked out once
// into a plan; each update then places the Moon in the terrestrial frame, views it from the
// station and from the DX if there is one, and derives delay, Doppler, losses, Sun, sked and
// events from that. Both public entry points run the same computation and differ in where the
// Earth orientation comes from and whether a cache carries Sun and events onward.
long offset_by_longitude(double east_lon_deg) {
  return std::lround(east_lon_deg / 15.0) * 3600L;
}

LivePlan make_plan(const LiveSettings& config) {
  LivePlan p;
  p.config = config;
  p.here = make_site(config.station.lat_deg * deg_to_rad, config.station.lon_deg * deg_to_rad,
                     config.height_m);
  // The update tests plan.dx and then reads config.dx, so the two must be filled together, as
  // here.
  if (config.dx) {
    p.dx = make_site(config.dx->lat_deg * deg_to_rad, config.dx->lon_deg * deg_to_rad,
                     config.dx_height_m);
  }
  p.refraction = config.refraction;
  return p;
}

namespace {

// The update at `at` under the orientation `earth`; `cache`, when given,
// keeps the events from update to update.
LiveState live_state(double at, const LivePlan& plan, const EarthOrientation& earth,
                     LiveCache* cache, bool in_leap_second) {
  const LiveSettings& c = plan.config;
  LiveState s;
  s.at = at;
  s.in_leap_second = in_leap_second;
  const EarthMoon moon = moon_in_terrestrial_frame(at, earth, in_leap_second);
  s.here = topocentric_moon(moon, plan.here, plan.refraction);
  s.geocentric = geocentric_angles(moon);
  const double f_hz = c.freq_mhz * 1e6;
  s.echo_delay_s = 2.0 * s.here.distance_m / light_speed_m_s;
  // Both distances are in metres, hence the 1e3. A Moon 10 % beyond perigee gives 40 log10(1.1),
  // about 1.66 dB.
  s.path_loss_change_db = 40.0 * std::log10(s.here.distance_m / (perigee_distance_km * 1e3));
  // At 1296 MHz and a range rate of -300 m/s (approaching) this is about +2594 Hz.
  s.doppler_self_hz = -2.0 * f_hz * s.here.range_rate_m_s / light_speed_m_s;
  const EarthSun sun = cache != nullptr ? cache->sun.at(at, earth) : sun_in_terrestrial_frame(at, earth);
  s.sun = sun_and_phase(moon, sun, plan.here);
  s.libration_spread_hz = libration_spread_hz(moon, moon_spin(at, earth), plan.here, f_hz);
  s.path_loss_db = two_way_path_loss_db(s.here.distance_m, f_hz);
  s.local = sys::local_zone(at);
  const double min_el = c.min_el_deg * deg_to_rad;
  s.up_here = s.here.el_refracted_rad >= min_el;
  if (plan.dx) {
    const TopocentricMoon dx = topocentric_moon(moon, *plan.dx, plan.refraction);
    s.dx = dx;
    // One leg from each station, so the rates are added instead of one being doubled; with equal
    // rates this matches the own echo.
    s.doppler_dx_hz = -f_hz * (s.here.range_rate_m_s + dx.range_rate_m_s) / light_speed_m_s;
    s.up_dx = dx.el_refracted_rad >= min_el;
    s.polarisation_offset_deg = polarisation_offset_deg(moon, plan.here, *plan.dx);
    s.dx_offset_s = offset_by_longitude(c.dx->lon_deg);
  }
  // A period without a sked frequency still fills the period, while sked_hz and frequencies stay
  // empty.
  if (c.sked_mhz || c.period_given) {
    SkedState& k = s.sked.emplace();
    k.mode = c.doppler;
    k.period = radio::period_at(at, c.period);
    k.ptt = c.period.tx == radio::TxChoice::ptt;
    if (c.sked_mhz) {
      k.sked_hz = *c.sked_mhz * 1e6;
      k.tx_for = transmit_instant(at, c.period);
      // With the cache, the update's orientation serves the sked's instants.
      k.frequencies = frequencies_at(plan, at, k.tx_for, cache != nullptr ? &earth : nullptr);
    }
  }
  // The event search takes a null pointer for "no DX"; otherwise it points into the plan.
  const StationSite* dx = plan.dx ? &*plan.dx : nullptr;
  s.events = cache != nullptr
                 ? cache->events.events(at, moon, earth, plan.here, dx, min_el, plan.refraction)
                 : find_moon_events(at, earth, plan.here, dx, min_el, plan.refraction);
  return s;
}

}  // namespace

LiveState compute_live_state(double at, const LivePlan& plan, bool in_leap_second) {
  // One Earth orientation serves the update and its event search.
  return live_state(at, plan, EarthOrientation(at, plan.config.dut1_s), nullptr, in_leap_second);
}

LiveState compute_live_state(double at, const LivePlan& plan, LiveCache& cache,
                             bool in_leap_second) {
  return live_state(at, plan, cache.earth.at(at, plan.config.dut1_s), &cache, in_leap_second);
}

}  // namespace moontrack
