// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/erfa_calls.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace moontrack {
namespace {

// The Unix epoch as a Julian date.
constexpr double unix_epoch_jd = 2440587.5;

}  // namespace

ErfaTimes erfa_times(double unix_seconds, double dut1_seconds) {
  const double utc1 = unix_epoch_jd;
  const double utc2 = unix_seconds / ERFA_DAYSEC;
  ErfaTimes t{};
  double tai1 = 0.0;
  double tai2 = 0.0;
  // Status +1 (a year outside the table's reliable range) still gives the
  // table's value; -1 (an impossible date) cannot come from a finite count.
  if (eraUtctai(utc1, utc2, &tai1, &tai2) < 0) {
    tai1 = utc1;
    tai2 = utc2;
  }
  eraTaitt(tai1, tai2, &t.tt1, &t.tt2);
  if (eraUtcut1(utc1, utc2, dut1_seconds, &t.ut11, &t.ut12) < 0) {
    t.ut11 = utc1;
    t.ut12 = utc2 + dut1_seconds / ERFA_DAYSEC;
  }
  return t;
}

double tai_minus_utc(double unix_seconds) {
  double tai1 = 0.0;
  double tai2 = 0.0;
  const double utc2 = unix_seconds / ERFA_DAYSEC;
  if (eraUtctai(unix_epoch_jd, utc2, &tai1, &tai2) < 0) return 0.0;
  return ((tai1 - unix_epoch_jd) + (tai2 - utc2)) * ERFA_DAYSEC;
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

void refraction_constants(double pressure_hpa, double temperature_c, double humidity,
                          double wavelength_um, double& refa, double& refb) {
  eraRefco(pressure_hpa, temperature_c, humidity, wavelength_um, &refa, &refb);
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

void ecliptic_of_date_to_gcrs(const ErfaTimes& t, double r[3][3]) {
  double rm[3][3];
  eraEcm06(t.tt1, t.tt2, rm);
  eraTr(rm, r);
}

double moon_node_longitude(const ErfaTimes& t) {
  return eraFaom03(((t.tt1 - ERFA_DJ00) + t.tt2) / ERFA_DJC);
}

}  // namespace moontrack
