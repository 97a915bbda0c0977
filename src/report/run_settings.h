// SPDX-License-Identifier: GPL-3.0-or-later
// The records that live for a run and for a request.
#pragma once

#include <string>

namespace moontrack {

// The answers that configure the run; written only by the dialogue.
struct RunSettings {
  std::string station_name;          // name or call sign, printed in the summaries
  bool hard_copy = false;            // the hard-copy answer was exactly "Y"
  float lat_deg_entered = 0.0F;      // latitude degrees as entered
  float lat_min = 0.0F;              // latitude minutes as entered
  float lon_deg_entered = 0.0F;      // longitude degrees as entered, west positive
  float lon_min = 0.0F;              // longitude minutes as entered
  float latitude_rad = 0.0F;         // station latitude, radians of full_turn
  float longitude_rad = 0.0F;        // station longitude, radians, west positive
  float step_minutes = 0.0F;         // printing increment in minutes
  float elevation_limit_deg = 100.0F;  // rows only up to this elevation
};

// One request: the date of the current day and the days still to tabulate.
struct RequestRange {
  float month = 0.0F;
  float day = 0.0F;
  float year = 0.0F;
  float days_left = 0.0F;
};

}  // namespace moontrack
