// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/erfa_calls.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace moontrack {
namespace {

// A UTC date in ERFA's quasi Julian date: the calendar date and the time
// of day, so that a day with a leap second has its 86401 seconds.
struct UtcDate {
  double utc1, utc2;
};

UtcDate utc_date(double unix_seconds, bool in_leap_second) {
  const double day = std::floor(unix_seconds / ERFA_DAYSEC);
  double second_of_day = unix_seconds - day * ERFA_DAYSEC;
  if (in_leap_second) second_of_day += 1.0;
  int iy = 0, im = 0, id = 0;
  double fd = 0.0;
  // The Unix epoch is JD 2440587.5; a day count from it is always a date.
  eraJd2cal(2440587.5, day, &iy, &im, &id, &fd);
  int hour = static_cast<int>(second_of_day / 3600.0);
  if (hour > 23) hour = 23;
  int minute = static_cast<int>((second_of_day - hour * 3600.0) / 60.0);
  if (minute > 59) minute = 59;
  const double sec = second_of_day - hour * 3600.0 - minute * 60.0;
  UtcDate d{};
  // Status +1 (a year outside the table's reliable range) still gives the
  // date; a second of 60 on a day without a leap second (-5 and below)
  // cannot come from the callers, but falls back to the plain count.
  if (eraDtf2d("UTC", iy, im, id, hour, minute, sec, &d.utc1, &d.utc2) < 0) {
    d.utc1 = 2440587.5 + day;
    d.utc2 = second_of_day / ERFA_DAYSEC;
  }
  return d;
}

// The time scales of an instant, worked out.
ErfaTimes utc_to_erfa_times(double unix_seconds, double dut1_seconds, bool in_leap_second) {
  const UtcDate u = utc_date(unix_seconds, in_leap_second);
  ErfaTimes t{};
  double tai1 = 0.0;
  double tai2 = 0.0;
  if (eraUtctai(u.utc1, u.utc2, &tai1, &tai2) < 0) {
    tai1 = u.utc1;
    tai2 = u.utc2;
  }
  eraTaitt(tai1, tai2, &t.tt1, &t.tt2);
  if (eraUtcut1(u.utc1, u.utc2, dut1_seconds, &t.ut11, &t.ut12) < 0) {
    t.ut11 = u.utc1;
    t.ut12 = u.utc2 + dut1_seconds / ERFA_DAYSEC;
  }
  return t;
}

}  // namespace

ErfaTimes erfa_times(double unix_seconds, double dut1_seconds, bool in_leap_second) {
  // The Moon, the Sun and the Moon's spin of one update each ask for the
  // same instant; the last answer is kept (per thread: the rotator's and
  // the rig's threads have instants of their own).
  struct Last {
    bool made = false;
    double unix_seconds = 0.0, dut1_seconds = 0.0;
    bool in_leap_second = false;
    ErfaTimes times{};
  };
  thread_local Last last;
  if (last.made && last.unix_seconds == unix_seconds && last.dut1_seconds == dut1_seconds &&
      last.in_leap_second == in_leap_second) {
    return last.times;
  }
  last = {true, unix_seconds, dut1_seconds, in_leap_second,
          utc_to_erfa_times(unix_seconds, dut1_seconds, in_leap_second)};
  return last.times;
}

double tai_minus_utc(double unix_seconds) {
  const double day = std::floor(unix_seconds / ERFA_DAYSEC);
  int iy = 0, im = 0, id = 0;
  double fd = 0.0;
  eraJd2cal(2440587.5, day, &iy, &im, &id, &fd);
  double dat = 0.0;
  if (eraDat(iy, im, id, (unix_seconds - day * ERFA_DAYSEC) / ERFA_DAYSEC, &dat) < 0) return 0.0;
  return dat;
}

bool ends_in_leap_second(int year, int month, int day) {
  double today = 0.0, tomorrow = 0.0;
  if (eraDat(year, month, day, 0.0, &today) < 0) return false;
  double d1 = 0.0, d2 = 0.0;
  if (eraCal2jd(year, month, day, &d1, &d2) != 0) return false;
  int iy = 0, im = 0, id = 0;
  double fd = 0.0;
  if (eraJd2cal(d1, d2 + 1.5, &iy, &im, &id, &fd) != 0) return false;
  if (eraDat(iy, im, id, 0.0, &tomorrow) < 0) return false;
  // From 1972 on a leap second changes TAI-UTC by a whole second; before,
  // the table's drifting steps are no leap seconds.
  return year >= 1972 && tomorrow - today > 0.5;
}

void celestial_to_intermediate(const ErfaTimes& t, double rc2i[3][3]) {
  eraC2i06a(t.tt1, t.tt2, rc2i);
}

void celestial_to_terrestrial(const double rc2i[3][3], const ErfaTimes& t,
                              double rc2t[3][3]) {
  double c2i[3][3];
  double rpom[3][3];
  eraCr(const_cast<double(*)[3]>(rc2i), c2i);
  eraIr(rpom);
  eraC2tcio(c2i, eraEra00(t.ut11, t.ut12), rpom, rc2t);
}

double earth_rotation_angle(double ut11, double ut12) { return eraEra00(ut11, ut12); }

void moon_gcrs(const ErfaTimes& t, double pos_m[3], double vel_m_s[3]) {
  double pv[2][3];
  eraMoon98(t.tt1, t.tt2, pv);
  for (int i = 0; i < 3; ++i) {
    pos_m[i] = pv[0][i] * ERFA_DAU;
    vel_m_s[i] = pv[1][i] * ERFA_DAU / ERFA_DAYSEC;
  }
}

bool station_terrestrial(double east_lon_rad, double lat_rad, double height_m,
                         double xyz_m[3]) {
  return eraGd2gc(ERFA_WGS84, east_lon_rad, lat_rad, height_m, xyz_m) == 0;
}

double parallactic_angle(double ha, double dec, double lat) {
  return eraHd2pa(ha, dec, lat);
}

void sun_gcrs(const ErfaTimes& t, double pos_m[3]) {
  double pvh[2][3];
  double pvb[2][3];
  // Status +1 (outside 1900-2100) still gives the series' value.
  eraEpv00(t.tt1, t.tt2, pvh, pvb);
  for (int i = 0; i < 3; ++i) pos_m[i] = -pvh[0][i] * ERFA_DAU;
}

void sun_gcrs(const ErfaTimes& t, double pos_m[3], double vel_m_s[3]) {
  double pvh[2][3];
  double pvb[2][3];
  eraEpv00(t.tt1, t.tt2, pvh, pvb);
  for (int i = 0; i < 3; ++i) {
    pos_m[i] = -pvh[0][i] * ERFA_DAU;
    vel_m_s[i] = -pvh[1][i] * ERFA_DAU / ERFA_DAYSEC;
  }
}

void ecliptic_of_date_to_gcrs(const ErfaTimes& t, double r[3][3]) {
  double rm[3][3];
  eraEcm06(t.tt1, t.tt2, rm);
  eraTr(rm, r);
}

double moon_node_longitude(const ErfaTimes& t) {
  return eraFaom03(((t.tt1 - ERFA_DJ00) + t.tt2) / ERFA_DJC);
}

}  // namespace moontrack
