// SPDX-License-Identifier: GPL-3.0-or-later
// The DX station files of a plan: one station a line, a call sign and its
// place, as operators keep their lists. The comma-separated station lists
// stations exchange (call, locator, then fields of their own) read by their
// first two fields. A line that is no station is said and skipped; the rest
// of the file still counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fault.h"
#include "plan/plan_types.h"

namespace moontrack {

// The stations of a file, and what was skipped.
struct StationList {
  std::vector<plan::PlanStation> stations;  // in the file's order
  std::vector<std::string> skipped;         // "FILE:LINE: why", one a skipped line
};

// Given: a station file's text, `file_name` naming it in the messages and
//   in each station's source ("FILE:LINE"); the minimum elevation (degrees)
//   and height (m) of a station that gives none.
// Returns: the stations, and a message for each line that is no station.
// Notes:
//  1. A line: the call sign, then the place: a locator (JO62qm) or a
//     latitude and longitude (52.5,13.4 or 52:30N 13:24E), east positive,
//     with the height in metres after '@' if known. Fields stand apart by
//     a comma or by blanks; fields after the place are not read, except
//     "min-el=DEG", the station's own minimum elevation (-5 to 90).
//  2. '#' starts a comment to the end of the line at the start of a line
//     or after a blank or a comma; blank lines and comment lines are not
//     stations; a line's closing carriage return is not part of it.
StationList read_station_text(std::string_view text, std::string_view file_name, double min_el_deg,
                              double height_m);

// Given: a station file's path, and the defaults as read_station_text.
// Returns: its stations as read_station_text reads them, or the refusal of
//   a file that cannot be read, is not a regular file or is larger than
//   4 MiB ("FILE: cannot read: why").
Result<StationList> read_station_file(const std::string& path, double min_el_deg, double height_m);

}  // namespace moontrack
