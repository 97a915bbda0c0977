// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/record_lines.h"

#include <cstdio>

#include "ephemeris/ephemeris_constants.h"
#include "live/iso_time.h"

namespace moontrack {
namespace {

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string time_or_empty(const std::optional<double>& t) {
  return t ? format_iso_time(*t) : std::string();
}

}  // namespace

std::string record_header() {
  return "time_utc,az_deg,el_deg,el_refracted_deg,distance_km,range_rate_m_s,gha_deg,dec_deg,"
         "echo_delay_s,path_loss_change_db,doppler_self_hz,rise_utc,set_utc,"
         "dx_az_deg,dx_el_deg,doppler_dx_hz,mutual,polarisation_offset_deg,"
         "window_open_utc,window_close_utc";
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
    l += ",,,,,,,";
  }
  return l;
}

}  // namespace moontrack
