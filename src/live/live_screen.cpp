// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_screen.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "ephemeris/ephemeris_constants.h"
#include "live/iso_time.h"
#include "terminal/cp437.h"

namespace moontrack {
namespace {

// The degree sign of code page 437.
constexpr char degree = static_cast<char>(0xF8);

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// "52.4792N" / "13.2917E": a position as entered by a map, with the
// hemisphere letter.
std::string position_text(const GeoPoint& p) {
  return format("%.4f%c %.4f%c", std::abs(p.lat_deg), p.lat_deg < 0 ? 'S' : 'N',
                std::abs(p.lon_deg), p.lon_deg < 0 ? 'W' : 'E');
}

// An angle in degrees with the degree sign.
std::string deg(double rad, int decimals, bool sign = false) {
  std::string t = format(sign ? "%+.*f" : "%.*f", decimals, rad * rad_to_deg);
  t.push_back(degree);
  return t;
}

std::string event_time(const std::optional<double>& t) {
  if (!t) return "none within 48 h";
  return format_iso_time(*t, true).substr(0, 10) + " " + format_clock(*t, true) + " UTC";
}

// The apparent elevation, or "-" for a Moon too far below the horizon.
std::string refracted_text(const TopocentricMoon& moon) {
  const auto refracted = shown_refracted_elevation(moon);
  return refracted ? deg(*refracted, 3, true) : "-";
}

// Two columns: a label and value at 0, another from column 40.
std::string pair_row(const std::string& left, const std::string& right) {
  std::string row = left;
  if (row.size() < 40) row.resize(40, ' ');
  return row + right;
}

}  // namespace

std::vector<std::string> render_screen(const LiveState& s, const LivePlan& plan) {
  const LiveSettings& c = plan.config;
  std::vector<std::string> r(screen_rows);
  r[0] = pair_row("MOONTRACK-LIVE  the Moon now",
                  format_iso_time(s.at, false, s.in_leap_second).substr(0, 10) + "  " +
                      format_clock(s.at, false, s.in_leap_second) + " UTC");
  r[2] = "Station    " + c.station_text + "  (" + position_text(c.station) +
         format(", %.0f m)", c.height_m);
  r[3] = c.dx ? "DX         " + c.dx_text + "  (" + position_text(*c.dx) + ")"
              : "DX         none (give --dx)";
  r[4] = pair_row(format("Frequency  %.3f MHz", c.freq_mhz),
                  "Minimum elevation  " + deg(c.min_el_deg * deg_to_rad, 1));
  r[6] = pair_row("Azimuth    " + deg(s.here.az_rad, 3),
                  "Elevation  " + deg(s.here.el_rad, 3, true) + "  refr. " +
                      refracted_text(s.here));
  r[7] = pair_row(format("Distance   %.1f km", s.here.distance_m / 1e3),
                  format("Range rate  %+.2f m/s", s.here.range_rate_m_s));
  r[8] = pair_row("GHA        " + deg(s.geocentric.gha_rad, 2),
                  "Declination  " + deg(s.geocentric.dec_rad, 2, true));
  r[9] = pair_row(format("Echo delay %.4f s", s.echo_delay_s),
                  format("Path loss vs perigee  %+.2f dB", s.path_loss_change_db));
  r[10] = format("Self-echo Doppler  %+.1f Hz", s.doppler_self_hz);
  r[12] = pair_row("Moonrise   " + event_time(s.events.rise),
                   "Moonset    " + event_time(s.events.set));
  if (s.dx) {
    r[14] = pair_row("DX azimuth " + deg(s.dx->az_rad, 3),
                     "DX elevation  " + deg(s.dx->el_rad, 3, true));
    r[15] = pair_row(format("DX Doppler heard here  %+.1f Hz", s.doppler_dx_hz),
                     "Polarisation offset  " +
                         deg(s.polarisation_offset_deg * deg_to_rad, 1, true));
    const bool open = s.up_here && s.up_dx;
    r[16] = std::string("Mutual window  ") + (open ? "OPEN" : "closed") + "   (here " +
            (s.up_here ? "up" : "down") + ", DX " + (s.up_dx ? "up" : "down") + ")";
    r[17] = pair_row("Opens      " + event_time(s.events.window_open),
                     "Closes     " + event_time(s.events.window_close));
  }
  r[23] = "q, Ctrl+C or Ctrl+\\ ends";
  for (std::string& row : r) row.resize(screen_width, ' ');
  return r;
}

std::string screen_frame(const std::vector<std::string>& rows, bool first) {
  std::string out;
  if (!first) out = "\r\x1b[" + std::to_string(rows.size() - 1) + "A";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += "\r\n";
    for (const char ch : rows[i]) append_cp437_glyph(out, static_cast<unsigned char>(ch));
  }
  return out;
}

}  // namespace moontrack
