// SPDX-License-Identifier: GPL-3.0-or-later
// The Moon seen from a station at one instant: geocentric in the terrestrial
// frame, then topocentric on the station's horizon.
#pragma once

#include "ephemeris/earth_orientation.h"
#include "ephemeris/refraction.h"

namespace moontrack {

// A station on the WGS84 ellipsoid with its horizon axes, worked out once.
struct StationSite {
  double lat_rad = 0.0;       // geodetic latitude, north positive
  double east_lon_rad = 0.0;  // longitude, east positive
  double height_m = 0.0;      // height above the ellipsoid
  double xyz_m[3]{};          // geocentric position, terrestrial frame (m)
  double east[3]{};           // unit vectors of the local horizon
  double north[3]{};
  double up[3]{};
};

// Given:
//   lat_rad       geodetic latitude, north positive (radians)
//   east_lon_rad  longitude, east positive (radians)
//   height_m      height above the WGS84 ellipsoid (m)
// Returns: the site.
// Note: the latitude must lie within +-pi/2 (the callers' options check
// it); beyond it the result is no station.
// References: ERFA's eraGd2gc.
StationSite make_site(double lat_rad, double east_lon_rad, double height_m);

// The Moon in the terrestrial frame at one instant.
struct EarthMoon {
  double pos_m[3]{};    // geocentric position (m)
  double vel_m_s[3]{};  // velocity relative to the rotating Earth (m/s)
};

// Given:
//   unix_seconds    the instant, seconds since 1970-01-01 00:00 UTC (s)
//   earth           the Earth's orientation of a span holding the instant
//   in_leap_second  the instant lies in the leap second 23:59:60 ending its
//                   day; unix_seconds is then the count of 23:59:59 of the
//                   same fraction (POSIX has no count of its own for it)
// Returns: the Moon in the terrestrial frame at the instant.
// Notes:
//  1. The Moon's geocentric place is ERFA's eraMoon98 at TT of the
//     instant, turned by the orientation's precession-nutation and the
//     Earth rotation angle of the instant's UT1 (UTC + the orientation's
//     UT1-UTC).
//  2. The velocity leaves out the slow turning of precession-nutation.
//  3. The series is fitted to 1950-2050 and degrades slowly outside it.
//  4. UTC is read as a calendar date and time of day, so the instants of a
//     day that ends in a leap second are right to the last one.
// References: ERFA's eraMoon98, eraEra00, eraC2tcio and eraDtf2d.
EarthMoon moon_in_terrestrial_frame(double unix_seconds, const EarthOrientation& earth,
                                    bool in_leap_second = false);

struct TopocentricMoon {
  double az_rad = 0.0;            // azimuth from north through east, [0, 2pi)
  double el_rad = 0.0;            // geometric elevation
  double el_refracted_rad = 0.0;  // apparent elevation, with refraction
  double distance_m = 0.0;        // station to the Moon's centre
  double range_rate_m_s = 0.0;    // rate of that distance, positive receding
  double ha_rad = 0.0;            // topocentric hour angle, (-pi, pi]
  double dec_rad = 0.0;           // topocentric declination
  double parallactic_rad = 0.0;   // parallactic angle, (-pi, pi]
};

// Given:
//   moon        the Moon in the terrestrial frame
//   site        the station
//   refraction  the refraction model
// Returns: the Moon on the site's horizon.
// Notes:
//  1. The directions (azimuth, elevation, hour angle, declination) are of
//     the apparent place: light time and aberration, which for the Moon
//     come to its place a light time (1.2-1.4 s) ago seen from where the
//     station was then, up to about 1" from the geometric place. The
//     distance and range rate are geometric, of the instant.
//  2. The hour angle and declination are on the true equator of date; the
//     parallactic angle is ERFA's eraHd2pa of them.
TopocentricMoon topocentric_moon(const EarthMoon& moon, const StationSite& site,
                                 const Refraction& refraction);

// Given:
//   unix_seconds  the instant, seconds since 1970-01-01 00:00 UTC (s)
//   earth         the Earth's orientation of a span holding the instant
//   site          the station
//   refraction    the refraction model
// Returns: the Moon on the station's horizon at the instant.
// Note: topocentric_moon(moon_in_terrestrial_frame(...)) in one call; for
// an instant alone pass EarthOrientation(unix_seconds, dut1).
TopocentricMoon moon_at_station(double unix_seconds, const EarthOrientation& earth,
                                const StationSite& site, const Refraction& refraction);

// Given: as topocentric_moon. Returns: the refracted elevation alone
// (radians), the same value as topocentric_moon's, for searches.
double refracted_moon_elevation(const EarthMoon& moon, const StationSite& site,
                                const Refraction& refraction);

// The Moon's direction on a station's horizon, without refraction.
struct MoonDirection {
  double az_rad = 0.0;  // azimuth from north through east, (-pi, pi]
  double el_rad = 0.0;  // geometric elevation
};

// Given: the Moon in the terrestrial frame and the station. Returns: the
// azimuth and the geometric elevation of the apparent place, as
// topocentric_moon's, for searches that compare them with limits.
// Note: the azimuth is atan2's, not wrapped into [0, 2pi).
MoonDirection moon_direction(const EarthMoon& moon, const StationSite& site);

struct GeocentricAngles {
  double gha_rad = 0.0;     // Greenwich hour angle, [0, 2pi), westward
  double dec_rad = 0.0;     // declination on the true equator
  double distance_m = 0.0;  // Earth's centre to the Moon's centre
};

// Given: the Moon in the terrestrial frame. Returns: its geocentric angles
// (of the apparent place, as topocentric_moon's) and geometric distance.
GeocentricAngles geocentric_angles(const EarthMoon& moon);

}  // namespace moontrack
