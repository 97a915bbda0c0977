// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/moon_table.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/ephemeris_constants.h"
#include "ephemeris/erfa_calls.h"

namespace moontrack {
namespace {

constexpr double day_s = 86400.0;
// The Unix epoch as a Julian date.
constexpr double unix_epoch_jd = 2440587.5;
// TT-TAI (s).
constexpr double tt_minus_tai_s = 32.184;
// The half-width of the central difference that gives a node's velocity
// (s): its truncation, h^2/6 times the third derivative, is some
// micrometres a second.
constexpr double slope_step_s = 60.0;

void rotate(const double r[3][3], const double p[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2];
}

}  // namespace

MoonTable::MoonTable(double from_s, double to_s, double dut1_s) : dut1_s_(dut1_s) {
  first_day_s_ = (std::floor(from_s / day_s) - 1.0) * day_s;
  const double last_day_s = (std::floor(to_s / day_s) + 1.0) * day_s;
  const auto day_count =
      static_cast<std::size_t>(std::lround((last_day_s - first_day_s_) / day_s)) + 1;
  days_.resize(day_count);
  for (std::size_t d = 0; d < day_count; ++d) {
    const double start = first_day_s_ + static_cast<double>(d) * day_s;
    celestial_to_intermediate(erfa_times(start + 0.5 * day_s, dut1_s), days_[d].c2i);
    // Before 1972 TAI-UTC drifts through the day; ERFA's UT1 (its UTC plus
    // UT1-UTC and that day's drift) drifts with it.
    const double at_start = tai_minus_utc(start);
    days_[d].tt_minus_utc_s = at_start + tt_minus_tai_s;
    days_[d].drift = (tai_minus_utc(start + 0.5 * day_s) - at_start) / (0.5 * day_s);
    days_[d].start_s = start;
  }
  first_tt_s_ = first_day_s_ + days_.front().tt_minus_utc_s;
  const double last_tt_s = last_day_s + day_s + days_.back().tt_minus_utc_s;
  const auto node_count =
      static_cast<std::size_t>(std::ceil((last_tt_s - first_tt_s_) / moon_table_step_s)) + 1;
  nodes_.resize(node_count);
  // The series' own velocity is not quite the slope of its place (by some
  // millimetres a second); a curve through places and that velocity would
  // stray by metres between the nodes. The slope is taken from the places.
  const auto place = [](double tt_s, double pos_m[3]) {
    ErfaTimes t{};
    t.tt1 = unix_epoch_jd;
    t.tt2 = tt_s / day_s;
    t.ut11 = t.tt1;
    t.ut12 = t.tt2;
    double vel[3];
    moon_gcrs(t, pos_m, vel);
  };
  for (std::size_t k = 0; k < node_count; ++k) {
    const double tt_s = first_tt_s_ + static_cast<double>(k) * moon_table_step_s;
    Node& n = nodes_[k];
    place(tt_s, n.pos_m);
    double before[3], after[3];
    place(tt_s - slope_step_s, before);
    place(tt_s + slope_step_s, after);
    for (int i = 0; i < 3; ++i) n.vel_m_s[i] = (after[i] - before[i]) / (2.0 * slope_step_s);
  }
}

EarthMoon MoonTable::at(double unix_seconds) const {
  const double day = std::floor((unix_seconds - first_day_s_) / day_s);
  const Day& d = days_[static_cast<std::size_t>(
      std::clamp(day, 0.0, static_cast<double>(days_.size() - 1)))];

  // The cubic Hermite curve through the two nodes either side of the TT.
  const double drift_s = d.drift * (unix_seconds - d.start_s);
  const double x = (unix_seconds + d.tt_minus_utc_s + drift_s - first_tt_s_) / moon_table_step_s;
  const double k = std::clamp(std::floor(x), 0.0, static_cast<double>(nodes_.size() - 2));
  const Node& a = nodes_[static_cast<std::size_t>(k)];
  const Node& b = nodes_[static_cast<std::size_t>(k) + 1];
  const double s = x - k;
  const double s2 = s * s, s3 = s2 * s;
  const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0, h10 = s3 - 2.0 * s2 + s;
  const double h01 = -2.0 * s3 + 3.0 * s2, h11 = s3 - s2;
  const double g00 = 6.0 * s2 - 6.0 * s, g10 = 3.0 * s2 - 4.0 * s + 1.0;
  const double g01 = -g00, g11 = 3.0 * s2 - 2.0 * s;
  const double h = moon_table_step_s;
  double p[3], v[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = h00 * a.pos_m[i] + h10 * h * a.vel_m_s[i] + h01 * b.pos_m[i] + h11 * h * b.vel_m_s[i];
    v[i] = (g00 * a.pos_m[i] + g01 * b.pos_m[i]) / h + g10 * a.vel_m_s[i] + g11 * b.vel_m_s[i];
  }

  // Into the intermediate frame, then turned by the Earth rotation angle.
  double q[3], qv[3];
  rotate(d.c2i, p, q);
  rotate(d.c2i, v, qv);
  const double ut1_s = unix_seconds + dut1_s_ + drift_s;
  const double era = earth_rotation_angle(unix_epoch_jd, ut1_s / day_s);
  const double c = std::cos(era), sn = std::sin(era);
  EarthMoon m;
  m.pos_m[0] = c * q[0] + sn * q[1];
  m.pos_m[1] = -sn * q[0] + c * q[1];
  m.pos_m[2] = q[2];
  // Velocity seen from the rotating Earth: take away omega x r.
  m.vel_m_s[0] = c * qv[0] + sn * qv[1] + earth_rotation_rad_s * m.pos_m[1];
  m.vel_m_s[1] = -sn * qv[0] + c * qv[1] - earth_rotation_rad_s * m.pos_m[0];
  m.vel_m_s[2] = qv[2];
  return m;
}

}  // namespace moontrack
