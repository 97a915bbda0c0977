// SPDX-License-Identifier: GPL-3.0-or-later
// What a window's row shows besides its opening and closing: the highest
// elevation at each end during it, and the path loss, the Sun's nearness,
// the declination and the Doppler, worked out as the live program works
// them out on its screen.
#pragma once

#include "plan/daily_orientation.h"
#include "plan/plan_types.h"
#include "plan/station_sky.h"

namespace moontrack::plan {

// Given: a station's view and an interval of the span [from_s, to_s].
// Returns: the highest refracted elevation of the Moon there during the
//   interval (degrees).
// Note: sampled every half hour, then the best sample's neighbourhood
//   searched by golden section to a second; at an end of the interval
//   where the elevation still climbs there.
double highest_elevation_deg(const StationSky& sky, double from_s, double to_s);

// Given: the window with its opening, closing and highest elevations
//   filled in, the orientations, the two stations and the request.
// Returns: the window with the figures at its middle (path loss change,
//   Sun-Moon angle, declination) and at its opening (the Doppler) added,
//   from the Moon of moon_in_terrestrial_frame.
Window with_window_figures(Window w, const DailyOrientation& orientations,
                           const StationSite& home, const StationSite& dx,
                           const PlanRequest& request);

}  // namespace moontrack::plan
