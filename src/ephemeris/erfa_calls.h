// SPDX-License-Identifier: GPL-3.0-or-later
// Every call into ERFA, the International Astronomical Union's standard
// routines, sits behind this file: time scales, the Earth's orientation, the
// Moon's geocentric position and velocity, the station on the WGS84
// ellipsoid and the parallactic angle. Nothing else includes erfa.h,
// and nothing outside ephemeris/ includes this file: the folder's public
// headers carry no ERFA matrix or time type (the layer check holds to it).
#pragma once

namespace moontrack {

// Given: unix_seconds, seconds since 1970-01-01 00:00 UTC, counted as POSIX
// counts them (86400 to a day); in_leap_second, true when the instant lies
// in the leap second 23:59:60 that ends the day, the count then being that
// of 23:59:59 of the same fraction. Returns the instant in ERFA's two-part
// Julian dates. Notes:
//  1. The UTC date is built from the calendar date and the time of day
//     (eraDtf2d), so a day that ends in a leap second has its 86401
//     seconds; TT comes from it through ERFA's leap-second table (eraDat).
//     Before 1960 the table has no entry and TAI-UTC is taken as 0.
//  2. UT1 = UTC + dut1_seconds (eraUtcut1: UT1 stands still through a leap
//     second for a constant UT1-UTC).
struct ErfaTimes {
  double tt1, tt2;    // TT, Julian date in two parts
  double ut11, ut12;  // UT1, Julian date in two parts
};
ErfaTimes erfa_times(double unix_seconds, double dut1_seconds, bool in_leap_second = false);

// TAI-UTC in seconds at `unix_seconds` (0 before 1960).
double tai_minus_utc(double unix_seconds);

// Whether the UTC day (proleptic Gregorian) ends in a positive leap
// second, by ERFA's leap-second table.
bool ends_in_leap_second(int year, int month, int day);

// Given: TT. Returns the celestial-to-intermediate matrix of the
// IAU 2006/2000A precession-nutation (eraC2i06a).
void celestial_to_intermediate(const ErfaTimes& t, double rc2i[3][3]);

// Given: the celestial-to-intermediate matrix and UT1. Returns the
// celestial-to-terrestrial matrix (Earth rotation angle, polar motion zero).
void celestial_to_terrestrial(const double rc2i[3][3], const ErfaTimes& t,
                              double rc2t[3][3]);

// Given: TT. Returns the Moon's geocentric position (m) and velocity (m/s)
// in the GCRS (eraMoon98). Note: the series is fitted to 1950-2050 and
// degrades slowly outside it.
void moon_gcrs(const ErfaTimes& t, double pos_m[3], double vel_m_s[3]);

// Given: UT1 as a Julian date in two parts. Returns the Earth rotation
// angle (radians, [0, 2pi), eraEra00).
double earth_rotation_angle(double ut11, double ut12);

// Given: east longitude and geodetic latitude (radians), height above the
// WGS84 ellipsoid (m). Returns the geocentric position in the terrestrial
// frame (m). Returns false for a latitude beyond the poles.
bool station_terrestrial(double east_lon_rad, double lat_rad, double height_m,
                         double xyz_m[3]);

// Parallactic angle (radians) of a direction at hour angle `ha` and
// declination `dec` seen from latitude `lat` (eraHd2pa).
double parallactic_angle(double ha, double dec, double lat);

// Given: TT. Returns the Sun's geocentric position (m) in the GCRS axes:
// the Earth's heliocentric position of eraEpv00, turned round (no light
// time, no aberration).
void sun_gcrs(const ErfaTimes& t, double pos_m[3]);

// Given: TT. Returns the same position and its rate of change (m/s).
void sun_gcrs(const ErfaTimes& t, double pos_m[3], double vel_m_s[3]);

// Given: TT. Returns the matrix from the mean ecliptic and equinox of date
// to the GCRS (the transpose of eraEcm06's).
void ecliptic_of_date_to_gcrs(const ErfaTimes& t, double r[3][3]);

// Given: TT. Returns the mean longitude of the Moon's ascending node
// (radians, eraFaom03, IERS Conventions 2003).
double moon_node_longitude(const ErfaTimes& t);

}  // namespace moontrack
