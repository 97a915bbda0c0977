// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_options.h"

#include <string>
#include <string_view>

#include "base/number_text.h"
#include "live/coordinates.h"
#include "live/dx_station.h"
#include "live/iso_time.h"
#include "live/plan_options.h"
#include "live/radio_frequency_options.h"

namespace moontrack {
namespace {

// A station field set from `origin`: a field from the other source gives
// way to the whole group.
StationInput& claim_station(LiveSettings& s, Origin origin) {
  // The reference points into `s`, so what a setter writes through it is stored at once. Setters
  // parse their value before calling this, so a refused value does not wipe the station already
  // there.
  StationInput& in = s.station_input;
  // Without the reset, a locator from the configuration file could survive beside a latitude from
  // the command line and leave two places in one record.
  if (in.origin != origin) {
    in = StationInput{};
    in.origin = origin;
  }
  return in;
}

bool set_locator(LiveSettings& s, std::string_view v, Origin o) {
  const auto p = parse_locator(v);
  // Refused before the station is claimed, so the settings stay as they were.
  if (!p) return false;
  StationInput& in = claim_station(s, o);
  in.locator_point = p;
  in.locator_text = std::string(v);
  // A locator and a latitude and longitude exclude each other; within one source the later option
  // wins.
  in.lat_deg.reset();
  in.lon_deg.reset();
  return true;
}

bool set_lat(LiveSettings& s, std::string_view v, Origin o) {
  const auto d = parse_coordinate(v, Axis::latitude);
  if (!d) return false;
  StationInput& in = claim_station(s, o);
  in.lat_deg = d;
  in.lat_text = std::string(v);
  // The longitude is left alone, since the two coordinates arrive as separate options in either
  // order.
  in.locator_point.reset();
  return true;
}

bool set_lon(LiveSettings& s, std::string_view v, Origin o) {
  const auto d = parse_coordinate(v, Axis::longitude);
  if (!d) return false;
  StationInput& in = claim_station(s, o);
  in.lon_deg = d;
  in.lon_text = std::string(v);
  // Drops the locator as set_lat does, so either coordinate alone is enough to displace it.
  in.locator_point.reset();
  return true;
}

// A number from `low` (or above it, when `above`) to `high` into
// `field` of the settings.
bool set_number(LiveSettings& s, double LiveSettings::*field, std::string_view v, double low, double high,
                bool above = false) {
  const auto d = number_of_text(v);
  // With `above` the lower bound itself is refused: for --freq 0 fails and 0.001 passes. The upper
  // bound is accepted in both cases.
  if (!d || (above ? !(*d > low) : *d < low) || *d > high) return false;
  s.*field = *d;
  return true;
}

// The same into `field` of the record `part` of the settings.
template <typename Part>
bool set_number(LiveSettings& s, Part LiveSettings::*part, double Part::*field, std::string_view v,
                double low, double high) {
  // Both bounds are inclusive here. The two member pointers lead first to the record and then to
  // the number in it, as for the pressure inside `refraction`.
  const auto d = number_of_text(v);
  if (!d || *d < low || *d > high) return false;
  (s.*part).*field = *d;
  return true;
}

// The DX as --dx takes it: CALL=PLACE or PLACE, the place a locator or
// latitude,longitude with its height after "@" or as a third field. A
// --dx from another source than the ones before replaces them all.
bool set_dx(LiveSettings& s, std::string_view v, Origin o) {
  // Parsed before the list is touched, so a refused value leaves the stations gathered so far.
  auto dx = parse_dx_station(v);
  if (!dx) return false;
  // Stations from one source add up, and the first from another source clears them: two in
  // live.conf and one on the command line leave one.
  if (s.dx_from != o) {
    s.dx_list.clear();
    s.dx_from = o;
  }
  s.dx_list.push_back(std::move(*dx));
  return true;
}

bool set_at(LiveSettings& s, std::string_view v, Origin) {
  bool leap_second = false;
  // Passing the pointer is what makes 23:59:60 acceptable to the parser.
  const auto t = parse_iso_time(v, &leap_second);
  if (!t) return false;
  s.at = t;
  // Written on success whichever way it came out, so a later --at with an ordinary time clears the
  // mark of an earlier one.
  s.at_leap_second = leap_second;
  return true;
}

// The options before the rotator's.
OptionTable<LiveSettings> station_and_clock() {
  // A row holds the name, the value's placeholder (null for none), the help, a description of
  // accepted values, a flag and the setter. The flag is false for --help and --version, which
  // stand only on the command line, and likewise for --at, --speed and --once. Bounds appear both
  // in the description and in the setter, so change them together.
  return {
      {"locator", "LOC", "station's Maidenhead locator (4-10 characters)",
       "a Maidenhead locator of 4, 6, 8 or 10 characters, e.g. JO62 or JO62qm", true, set_locator},
      {"lat", "DEG", "station's latitude, north positive (52.5, 52:30N)",
       "a latitude within 90 degrees: decimal degrees or D:M:S, with N/S or a sign, e.g. 52.5 or 52:30N",
       true, set_lat},
      {"lon", "DEG", "station's longitude, EAST positive (-1.5, 1:30W)",
       "a longitude within 180 degrees, east positive: decimal degrees or D:M:S, with E/W or a sign, "
       "e.g. -1.5 or 1:30W",
       true, set_lon},
      {"height", "M", "station's height above the WGS84 ellipsoid, metres",
       "a height in metres from -500 to 10000", true,
       [](LiveSettings& s, std::string_view v, Origin) {
         // The same limits as lowest_height_m and highest_height_m, written as numbers; keep them
         // in step with the row's description.
         return set_number(s, &LiveSettings::height_m, v, -500.0, 10000.0);
       }},
      {"dx", "[CALL=]LOC|LAT,LON",
       "the DX station: a locator or lat,lon; @M its height;\n"
       "CALL= names it; repeat it in a plan",
       "a locator (e.g. JO62qm) or latitude,longitude (east positive, e.g. 52.5,-1.5), "
       "optionally with the height in metres after @ (JO62qm@350) or as a third number "
       "(52.5,-1.5,350), and optionally a call sign and = before (DL1ABC=JO62qm)",
       true, set_dx},
      {"dx-height", "M", "DX station's height above the WGS84 ellipsoid, metres",
       "a height in metres from -500 to 10000", true,
       [](LiveSettings& s, std::string_view v, Origin) {
         // Shares its limits with the height that parse_dx_place reads from --dx itself.
         return set_number(s, &LiveSettings::dx_height_m, v, lowest_height_m, highest_height_m);
       }},
      {"freq", "MHZ", "operating frequency in MHz (default 1296)", "a positive frequency in MHz, e.g. 1296.1",
       true,
       [](LiveSettings& s, std::string_view v, Origin) {
         // The lower bound is exclusive, as a frequency of 0 is no use. `freq_given` is set only
         // after the number is accepted, and it tells a typed 1296 from the default.
         if (!set_number(s, &LiveSettings::freq_mhz, v, 0.0, 1.0e6, true)) return false;
         s.freq_given = true;
         return true;
       }},
      {"min-el", "DEG", "minimum elevation at both ends (default 0)", "an elevation in degrees from -5 to 90",
       true,
       [](LiveSettings& s, std::string_view v, Origin) {
         return set_number(s, &LiveSettings::min_el_deg, v, -5.0, 90.0);
       }},
      {"refraction", "MODEL", "refraction: radio (default), optical or none",
       "radio, optical or none", true,
       [](LiveSettings& s, std::string_view v, Origin) {
         // An unknown name is refused with the old model kept. Only the model is replaced, so a
         // pressure or temperature set earlier stays, whatever the order of the options.
         const auto model = refraction_model_named(v);
         if (!model) return false;
         s.refraction.model = *model;
         return true;
       }},
      {"pressure", "HPA", "air pressure, optical refraction (default 1010)",
       "a pressure in hPa from 100 to 1100", true,
       [](LiveSettings& s, std::string_view v, Origin) {
         return set_number(s, &LiveSettings::refraction, &Refraction::pressure_hpa, v, 100.0, 1100.0);
       }},
      {"temperature", "C", "air temperature, optical refraction (default 10)",
       "a temperature in degrees Celsius from -80 to 60", true,
       [](LiveSettings& s, std::string_view v, Origin) {
         return set_number(s, &LiveSettings::refraction, &Refraction::temperature_c, v, -80.0, 60.0);
       }},
      {"dut1", "SECONDS", "UT1-UTC (default 0)", "UT1-UTC in seconds, from -1 to 1", true,
       [](LiveSettings& s, std::string_view v, Origin) {
         return set_number(s, &LiveSettings::dut1_s, v, -1.0, 1.0);
       }},
      {"every", "SECONDS", "update interval (default 1)", "an interval in seconds from 0.1 to 86400", true,
       [](LiveSettings& s, std::string_view v, Origin) {
         // Zero must stay out: next_update divides by its interval.
         return set_number(s, &LiveSettings::every_s, v, 0.1, 86400.0);
       }},
      {"at", "TIME", "start from this UTC time (ISO 8601) instead of now",
       "a UTC time in ISO 8601 from 1900 to 2100, e.g. 2025-03-14T21:30:00Z (23:59:60 only on a "
       "day that ends in a leap second)",
       false, set_at},
      {"speed", "N", "run the clock N times as fast (rehearse a pass)",
       "a rate above 0 and at most 100000, e.g. 60", false,
       [](LiveSettings& s, std::string_view v, Origin) {
         // Must be above 0, since the wait for an instant is divided by the clock's speed. At 60,
         // a real second moves the clock on by a minute.
         return set_number(s, &LiveSettings::speed, v, 0.0, 100000.0, true);
       }},
      {"once", nullptr, "one comma-separated line, then exit", "no value", false,
       [](LiveSettings& s, std::string_view, Origin) {
         // Options without a value ignore the text passed to them and cannot fail.
         s.once = true;
         return true;
       }},
  };
}

// The options after the rotator's: they stop the program before any other
// work, and stand only on the command line.
OptionTable<LiveSettings> help_and_version() {
  return {
      {"help", nullptr, "show this help and exit", "no value", false,
       [](LiveSettings& s, std::string_view, Origin) {
         // Only records the request; showing the help and stopping is left to whoever reads the
         // settings.
         s.help = true;
         return true;
       }},
      {"version", nullptr, "show the version and exit", "no value", false,
       [](LiveSettings& s, std::string_view, Origin) {
         s.version = true;
         return true;
       }},
  };
}

}  // namespace

// The table is built on the first call and kept for the life of the program, so the reference
// stays valid. The order in which the groups are appended is the order --help lists them.
const OptionTable<LiveSettings>& live_options() {
  static const OptionTable<LiveSettings> table = [] {
    OptionTable<LiveSettings> t = station_and_clock();
    const OptionTable<LiveSettings> planning = plan_options();
    t.insert(t.end(), planning.begin(), planning.end());
    // The rotator's options are written for their own settings record; lifting them through the
    // member pointer makes them act on `rotator` inside LiveSettings.
    const OptionTable<LiveSettings> rotator = lift_options(rotator::rotator_options(), &LiveSettings::rotator);
    t.insert(t.end(), rotator.begin(), rotator.end());
    const OptionTable<LiveSettings> frequencies = radio_frequency_options();
    t.insert(t.end(), frequencies.begin(), frequencies.end());
    // Lifted in the same way, onto the `radio` member.
    const OptionTable<LiveSettings> radio = lift_options(radio::radio_options(), &LiveSettings::radio);
    t.insert(t.end(), radio.begin(), radio.end());
    // Appended last, so that --help and --version close the list.
    const OptionTable<LiveSettings> tail = help_and_version();
    t.insert(t.end(), tail.begin(), tail.end());
    return t;
  }();
  return table;
}

}  // namespace moontrack
