// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_screen.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "live/event_text.h"
#include "live/iso_time.h"
#include "live/shown_number.h"
#include "live/sked_text.h"
#include "terminal/cp437.h"

namespace moontrack {
namespace {

// The degree sign of code page 437.
constexpr char degree = static_cast<char>(0xF8);

// "52.4792N" / "13.2917E": a position as entered by a map, with the
// hemisphere letter.
std::string position_text(const GeoPoint& p) {
  return fixed_text(std::abs(p.lat_deg), 4) + (p.lat_deg < 0 ? 'S' : 'N') + ' ' +
         fixed_text(std::abs(p.lon_deg), 4) + (p.lon_deg < 0 ? 'W' : 'E');
}

// An angle in degrees with the degree sign.
std::string deg(double rad, int decimals, bool sign = false) {
  std::string t = sign ? signed_fixed_text(rad * rad_to_deg, decimals)
                       : fixed_text(rad * rad_to_deg, decimals);
  t.push_back(degree);
  return t;
}

// "UTC+01:00": an offset from UTC.
std::string offset_text(long offset_s) {
  // Zone offsets lie within a day.
  const int m = static_cast<int>(std::labs(offset_s) % 86400 / 60);
  std::string t = offset_s < 0 ? "UTC-" : "UTC+";
  append_zero_padded(t, m / 60, 2);
  t += ':';
  append_zero_padded(t, m % 60, 2);
  return t;
}

// The apparent elevation, or "-" for a Moon too far below the horizon.
std::string refracted_text(const TopocentricMoon& moon) {
  const auto refracted = shown_refracted_elevation(moon);
  return refracted ? deg(*refracted, 3, true) : "-";
}

// "22:30:01 CET (UTC+01:00)": the instant's clock in a zone.
std::string zone_clock(double at, long offset_s, const std::string& name) {
  std::string t = format_clock(at + static_cast<double>(offset_s));
  if (!name.empty()) t += " " + name;
  return t + " (" + offset_text(offset_s) + ")";
}

const char* phase_name(const SunAndPhase& p) {
  if (p.illuminated < 0.03) return "new";
  if (p.illuminated > 0.97) return "full";
  if (std::abs(p.illuminated - 0.5) < 0.03) return p.waxing ? "first quarter" : "last quarter";
  if (p.illuminated < 0.5) return p.waxing ? "waxing crescent" : "waning crescent";
  return p.waxing ? "waxing gibbous" : "waning gibbous";
}

const char* up_word(bool up) { return up ? "up" : "below min. el."; }

// Two columns: a label and value at 0, another from column 40.
std::string pair_row(const std::string& left, const std::string& right) {
  std::string row = left;
  if (row.size() < 40) row.resize(40, ' ');
  return row + right;
}

// A row made narrower for a small terminal: the blanks that line the
// second column up at column 40 closed to two, when the row is too wide.
std::string narrowed(std::string row, std::size_t width) {
  const std::size_t end = row.find_last_not_of(' ');
  row.resize(end == std::string::npos ? 0 : end + 1);
  if (row.size() <= width) return row;
  std::string out;
  std::size_t blanks = 0;
  for (const char ch : row) {
    blanks = ch == ' ' ? blanks + 1 : 0;
    if (blanks <= 2) out.push_back(ch);
  }
  return out;
}

}  // namespace

bool is_rehearsal(const LiveSettings& c) { return c.at.has_value() || c.speed != 1.0; }

std::vector<std::string> render_screen(const LiveState& s, const LivePlan& plan) {
  const LiveSettings& c = plan.config;
  std::vector<std::string> r(screen_rows);
  r[0] = pair_row("MOONTRACK-LIVE  the Moon now",
                  format_iso_time(s.at, false, s.in_leap_second).substr(0, 10) + "  " +
                      format_clock(s.at, false, s.in_leap_second) + " UTC");
  if (is_rehearsal(c)) {
    r[banner_row] = std::string("*** REHEARSAL: not the real time (") +
                    (c.at ? "from --at" : "from now") + ", speed " + general_text(c.speed) +
                    ") ***";
  }
  r[2] = "Station    " + c.station_text + "  (" + position_text(c.station) +
         ", " + fixed_text(c.height_m, 0) + " m)";
  r[3] = c.dx ? "DX         " + c.dx_text + "  (" + position_text(*c.dx) + ")"
              : "DX         none (give --dx)";
  r[4] = pair_row("Frequency  " + fixed_text(c.freq_mhz, 3) + " MHz",
                  "Minimum elevation  " + deg(c.min_el_deg * deg_to_rad, 1));
  r[5] = "Local      " + zone_clock(s.at, s.local.offset_s, s.local.name);
  if (s.dx) r[5] = pair_row(r[5], "DX " + zone_clock(s.at, s.dx_offset_s, "by longitude"));
  r[6] = pair_row("Azimuth    " + deg(s.here.az_rad, 3),
                  "Elevation  " + deg(s.here.el_rad, 3, true) + "  refr. " +
                      refracted_text(s.here));
  r[7] = pair_row("Distance   " + fixed_text(s.here.distance_m / 1e3, 1) + " km",
                  "Range rate  " + signed_fixed_text(s.here.range_rate_m_s, 2) + " m/s");
  r[8] = pair_row("GHA        " + deg(s.geocentric.gha_rad, 2) + "  LHA " +
                      deg(s.here.ha_rad, 2, true),
                  "Declination  " + deg(s.geocentric.dec_rad, 2, true) + "  topo. " +
                      deg(s.here.dec_rad, 2, true));
  r[9] = pair_row("Echo delay " + fixed_text(s.echo_delay_s, 4) + " s",
                  "Path loss vs perigee  " + signed_fixed_text(s.path_loss_change_db, 2) + " dB");
  r[10] = pair_row("Self-echo Doppler  " + signed_fixed_text(s.doppler_self_hz, 1) + " Hz",
                   "Libration spread  " + fixed_text(s.libration_spread_hz, 1) + " Hz");
  r[11] = pair_row("Path loss  " + fixed_text(s.path_loss_db, 1) + " dB two-way",
                   std::string("Phase  ") + phase_name(s.sun) + ", " +
                       fixed_text(s.sun.illuminated * 100.0, 0) + " % lit");
  r[12] = "Moon       " + moon_events_text(s);
  r[13] = pair_row("Sun        " + deg(s.sun.sun_moon_angle_rad, 1) + " from the Moon",
                   "Sun elevation  " + deg(s.sun.sun_el_rad, 1, true));
  if (s.dx) {
    r[14] = pair_row("DX azimuth " + deg(s.dx->az_rad, 3),
                     "DX elevation  " + deg(s.dx->el_rad, 3, true));
    r[15] = pair_row("DX Doppler heard here  " + signed_fixed_text(s.doppler_dx_hz, 1) + " Hz",
                     "Polarisation offset  " +
                         deg(s.polarisation_offset_deg * deg_to_rad, 1, true));
    r[16] = "Window     " + window_events_text(s);
    r[17] = std::string("           here ") + up_word(s.up_here) + ", DX " + up_word(s.up_dx);
  }
  if (s.sked) {
    const std::vector<std::string> sked = sked_rows(s);
    r[sked_row] = sked[0];
    r[sked_second_row] = sked[1];
  }
  r[keys_row] = "q, Ctrl+C or Ctrl+\\ ends";
  for (std::string& row : r) row.resize(screen_width, ' ');
  return r;
}

std::vector<std::string> fit_screen(const std::vector<std::string>& rows, int term_rows,
                                    int term_columns, bool with_rig) {
  if (term_rows >= screen_rows && term_columns > screen_width) return rows;
  // The rows an operator needs during a sked first: the time, the banner,
  // where to point, what comes next, the DX and the window, the Doppler,
  // the frequencies to dial and the period, the rotator, the rig; then the
  // rest.
  static constexpr std::size_t without_rig[] = {0, banner_row, 6, 12, 14, 16, 17, 10, 15,
                                                sked_row, sked_second_row, rotator_row, rotator_row + 1,
                                                rotator_row + 2, 13, 7, 11, 8, 5, 9, 2, 3, 4, keys_row};
  static constexpr std::size_t rig_first[] = {0, banner_row, 6, 12, 14, 16, 17, 10, 15,
                                              sked_row, sked_second_row, rotator_row, rotator_row + 1,
                                              rotator_row + 2, keys_row, 13, 7, 11, 8, 5, 9, 2, 3, 4};
  const auto& order = with_rig ? rig_first : without_rig;
  const std::size_t width = static_cast<std::size_t>(std::max(term_columns - 1, 1));
  // Always the same number of rows for a size, so that a frame goes back
  // up over exactly the last one.
  const std::size_t room =
      static_cast<std::size_t>(std::clamp(term_rows - 1, 0, screen_rows - 1));
  std::vector<bool> chosen(rows.size(), false);
  std::size_t taken = 0;
  for (const std::size_t i : order) {
    if (taken == room) break;
    if (i >= rows.size() || rows[i].find_first_not_of(' ') == std::string::npos) continue;
    chosen[i] = true;
    ++taken;
  }
  std::vector<std::string> out;
  out.push_back("Terminal " + std::to_string(term_columns) + "x" + std::to_string(term_rows) +
                ", under " + std::to_string(screen_width + 1) + "x" + std::to_string(screen_rows) +
                ": the main rows only");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (chosen[i]) out.push_back(narrowed(rows[i], width));
  }
  out.resize(room + 1);
  for (std::string& row : out) row.resize(width, ' ');
  return out;
}

std::string screen_frame(const std::vector<std::string>& rows, bool first) {
  std::string out;
  if (!first && rows.size() > 1) out = "\r\x1b[" + std::to_string(rows.size() - 1) + "A";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += "\r\n";
    for (const char ch : rows[i]) append_cp437_glyph(out, static_cast<unsigned char>(ch));
  }
  return out;
}

}  // namespace moontrack
