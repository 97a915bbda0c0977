// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of a plan's station files and horizon profiles for arbitrary
// bytes. The first byte chooses the reader: even, the station file; odd,
// the horizon profile.
//
// Properties:
//  - no crash, no hang;
//  - every message (a skipped station line, a refused horizon line) is one
//    non-empty line of printable ASCII naming the file and the line, so the
//    program can write it to a terminal as it stands;
//  - a station read has a printable call sign and a place, height and
//    minimum elevation within their ranges, and names its file and line;
//  - a profile read is sorted by azimuth, with every point within range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "live/horizon_file.h"
#include "live/station_file.h"

namespace {

using moontrack::fuzz::require;
using moontrack::fuzz::shown;

constexpr std::string_view file_name = "dx.txt";

void check_message(const std::string& m, std::string_view input) {
  require(m.rfind(std::string(file_name) + ":", 0) == 0, "a message names the file",
          [&] { return shown(m) + "\nfrom " + shown(input); });
  for (const char ch : m) {
    require(ch >= ' ' && ch <= '~', "a message is one line of printable text",
            [&] { return shown(m) + "\nfrom " + shown(input); });
  }
}

void check_stations(std::string_view text) {
  const moontrack::StationList list = moontrack::read_station_text(text, file_name, 3.0, 10.0);
  for (const std::string& m : list.skipped) check_message(m, text);
  for (const moontrack::plan::PlanStation& s : list.stations) {
    const auto detail = [&] { return shown(s.call) + "\nfrom " + shown(text); };
    require(!s.call.empty(), "a station has a call sign", detail);
    for (const char ch : s.call) require(ch > ' ' && ch <= '~', "a call sign is printable", detail);
    require(std::isfinite(s.lat_deg) && std::abs(s.lat_deg) <= 90.0, "latitude in range", detail);
    require(std::isfinite(s.lon_deg) && std::abs(s.lon_deg) <= 180.0, "longitude in range", detail);
    require(std::isfinite(s.height_m), "height a number", detail);
    require(s.min_el_deg >= -5.0 && s.min_el_deg <= 90.0, "minimum elevation in range", detail);
    check_message(s.source, text);
  }
}

void check_horizon(std::string_view text) {
  const auto profile = moontrack::read_horizon_text(text, file_name);
  if (!profile) {
    check_message(profile.fault().text, text);
    return;
  }
  double last_az = -1.0;
  for (const moontrack::plan::HorizonPoint& p : *profile) {
    const auto detail = [&] { return shown(text); };
    require(p.az_deg >= 0.0 && p.az_deg < 360.0, "azimuth in range", detail);
    require(p.el_deg >= -5.0 && p.el_deg <= 90.0, "elevation in range", detail);
    require(p.az_deg >= last_az, "points sorted by azimuth", detail);
    last_az = p.az_deg;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    check_stations(text);
  } else {
    check_horizon(text);
  }
  return 0;
}
