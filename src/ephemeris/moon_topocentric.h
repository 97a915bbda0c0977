// SPDX-License-Identifier: GPL-3.0-or-later
// The Moon seen from a station at one instant: geocentric in the terrestrial
// frame, then topocentric on the station's horizon.
#pragma once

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

// Given: geodetic latitude and east longitude (radians), height (m).
// Returns the site. Note: the latitude must lie within +-pi/2.
StationSite make_site(double lat_rad, double east_lon_rad, double height_m);

// The Moon in the terrestrial frame at one instant.
struct EarthMoon {
  double pos_m[3]{};    // geocentric position (m)
  double vel_m_s[3]{};  // velocity relative to the rotating Earth (m/s)
};

// Given: the instant (Unix seconds, UTC), UT1-UTC (s) and the
// celestial-to-intermediate matrix to use. Returns the Moon in the
// terrestrial frame. Notes:
//  1. Passing the matrix lets a search over a day or two reuse one; it
//     changes by well under an arcsecond a day.
//  2. The velocity leaves out the slow turning of precession-nutation.
EarthMoon moon_in_terrestrial_frame(double unix_seconds, double dut1_seconds,
                                    const double rc2i[3][3]);

// The same with the matrix of the instant itself.
EarthMoon moon_in_terrestrial_frame(double unix_seconds, double dut1_seconds);

// Refraction constants of the standard atmosphere (radio).
struct Refraction {
  double refa = 0.0;  // radians
  double refb = 0.0;  // radians
};
Refraction standard_refraction();

// Given: geometric elevation (radians). Returns the refracted elevation
// (radians). Note: ERFA's model A tan Z + B tan^3 Z with the precautions of
// its own observed-place routine: below about 3 degrees the elevation is
// held at that limit inside the formula, so the correction stays finite and
// smooth down to and below the horizon.
double refracted_elevation(double el_rad, const Refraction& refraction);

struct TopocentricMoon {
  double az_rad = 0.0;            // azimuth from north through east, [0, 2pi)
  double el_rad = 0.0;            // geometric elevation
  double el_refracted_rad = 0.0;  // elevation with refraction
  double distance_m = 0.0;        // station to the Moon's centre
  double range_rate_m_s = 0.0;    // rate of that distance, positive receding
  double ha_rad = 0.0;            // topocentric hour angle, (-pi, pi]
  double dec_rad = 0.0;           // topocentric declination
  double parallactic_rad = 0.0;   // parallactic angle, (-pi, pi]
};

// Given: the Moon in the terrestrial frame, the site, the refraction.
// Returns the Moon on the site's horizon.
TopocentricMoon topocentric_moon(const EarthMoon& moon, const StationSite& site,
                                 const Refraction& refraction);

// Refracted elevation only, for searches.
double refracted_moon_elevation(const EarthMoon& moon, const StationSite& site,
                                const Refraction& refraction);

struct GeocentricAngles {
  double gha_rad = 0.0;     // Greenwich hour angle, [0, 2pi), westward
  double dec_rad = 0.0;     // declination on the true equator
  double distance_m = 0.0;  // Earth's centre to the Moon's centre
};
GeocentricAngles geocentric_angles(const EarthMoon& moon);

}  // namespace moontrack
