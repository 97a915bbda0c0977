// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/record_lines.h"

#include "ephemeris/ephemeris_constants.h"
#include "live/iso_time.h"
#include "live/shown_number.h"

namespace moontrack {
namespace {

// Builds one comma-separated record per LiveState, with record_header naming the columns in the
// order in which record_line fills them. Nothing but position ties the two together, so a column
// added to one must be added to the other at the same place. After the time, each field is written
// with its comma in front, and a missing value still writes its comma, so later columns never
// shift.
std::string fixed(double v, int decimals) { return fixed_text(v, decimals); }

std::string time_or_empty(const std::optional<double>& t) {
  return t ? format_iso_time(*t) : std::string();
}

// "2025-03-14T22:30:00+01:00": the instant's local time in a zone.
std::string local_iso_time(double at, long offset_s) {
  // Shifting the instant and formatting it as if UTC gives the local clock's digits: 21:30 with an
  // offset of 3600 s reads 22:30.
  std::string t = format_iso_time(at + static_cast<double>(offset_s));
  t.pop_back();  // the Z
  // Zone offsets lie within a day.
  const int m = static_cast<int>((offset_s < 0 ? -offset_s : offset_s) % 86400 / 60);
  // The sign comes from the offset itself, since m has lost it and the hours may be 0: -1800 s
  // must read "-00:30".
  t += offset_s < 0 ? '-' : '+';
  append_zero_padded(t, m / 60, 2);
  t += ':';
  append_zero_padded(t, m % 60, 2);
  return t;
}

}  // namespace

std::string record_header() {
  return "time_utc,az_deg,el_deg,el_refracted_deg,distance_km,range_rate_m_s,gha_deg,dec_deg,"
         "echo_delay_s,path_loss_change_db,doppler_self_hz,rise_utc,set_utc,"
         "dx_az_deg,dx_el_deg,doppler_dx_hz,mutual,polarisation_offset_deg,"
         "window_open_utc,window_close_utc,"
         "sun_moon_angle_deg,sun_el_deg,moon_illuminated_pct,moon_waxing,lha_deg,topo_dec_deg,"
         "libration_spread_hz,path_loss_db,local_time,dx_local_time";
}

std::string record_line(const LiveState& s) {
  std::string l = format_iso_time(s.at, false, s.in_leap_second);
  const auto add = [&l](const std::string& field) {
    l += ',';
    l += field;
  };
  add(fixed(s.here.az_rad * rad_to_deg, 4));
  add(fixed(s.here.el_rad * rad_to_deg, 4));
  const auto refracted = shown_refracted_elevation(s.here);
  add(refracted ? fixed(*refracted * rad_to_deg, 4) : std::string());
  add(fixed(s.here.distance_m / 1e3, 3));
  add(fixed(s.here.range_rate_m_s, 3));
  add(fixed(s.geocentric.gha_rad * rad_to_deg, 4));
  add(fixed(s.geocentric.dec_rad * rad_to_deg, 4));
  add(fixed(s.echo_delay_s, 6));
  add(fixed(s.path_loss_change_db, 3));
  add(fixed(s.doppler_self_hz, 1));
  add(time_or_empty(s.events.rise));
  add(time_or_empty(s.events.set));
  if (s.dx) {
    add(fixed(s.dx->az_rad * rad_to_deg, 4));
    add(fixed(s.dx->el_rad * rad_to_deg, 4));
    add(fixed(s.doppler_dx_hz, 1));
    add(s.up_here && s.up_dx ? "yes" : "no");
    add(fixed(s.polarisation_offset_deg, 2));
    add(time_or_empty(s.events.window_open));
    add(time_or_empty(s.events.window_close));
  } else {
    // Seven commas for the seven columns from dx_az_deg to window_close_utc; change their number
    // along with the branch above.
    l += ",,,,,,,";
  }
  add(fixed(s.sun.sun_moon_angle_rad * rad_to_deg, 3));
  add(fixed(s.sun.sun_el_rad * rad_to_deg, 3));
  add(fixed(s.sun.illuminated * 100.0, 2));
  add(s.sun.waxing ? "yes" : "no");
  add(fixed(s.here.ha_rad * rad_to_deg, 4));
  add(fixed(s.here.dec_rad * rad_to_deg, 4));
  add(fixed(s.libration_spread_hz, 2));
  add(fixed(s.path_loss_db, 2));
  add(local_iso_time(s.at, s.local.offset_s));
  add(s.dx ? local_iso_time(s.at, s.dx_offset_s) : std::string());
  return l;
}

}  // namespace moontrack
