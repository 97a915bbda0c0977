// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's settings: one record that the options fill (from the
// configuration file, then the command line) and that the checks across
// options complete; every part of the program reads it.
#pragma once

#include <optional>
#include <string>

#include "base/fault.h"
#include "base/option_entry.h"
#include "ephemeris/refraction.h"
#include "live/doppler_mode.h"
#include "live/locator.h"
#include "radio/period_schedule.h"
#include "radio/radio_options.h"
#include "rotator/rotator_options.h"

namespace moontrack {

// The station as the options give it: a locator, or latitude and longitude.
// The later source replaces the group as a whole, so a latitude on the
// command line does not keep the file's longitude.
struct StationInput {
  Origin origin = Origin::none;  // the source of the fields below
  std::optional<GeoPoint> locator_point;
  std::string locator_text;
  std::optional<double> lat_deg;
  std::string lat_text;
  std::optional<double> lon_deg;
  std::string lon_text;
};

struct LiveSettings {
  // Set by the options.
  StationInput station_input;
  double height_m = 0.0;
  std::optional<GeoPoint> dx;  // the DX station
  std::string dx_text;         // as entered
  double dx_height_m = 0.0;    // the DX's height above the ellipsoid
  double freq_mhz = 1296.0;    // operating frequency
  double min_el_deg = 0.0;     // minimum elevation at both ends
  double dut1_s = 0.0;         // UT1-UTC
  Refraction refraction;       // --refraction, --pressure, --temperature
  double every_s = 1.0;        // update interval
  std::optional<double> at;    // --at, Unix seconds
  bool at_leap_second = false; // --at names 23:59:60 (`at` then counts 23:59:59)
  double speed = 1.0;          // --speed: clock seconds per real second
  bool once = false;
  bool help = false;
  bool version = false;
  rotator::RotatorSettings rotator;  // --rotator and the options that go with it
  // The radio's frequencies: the sked, who corrects what, the periods, the
  // transverter and the radio's known error.
  std::optional<double> sked_mhz;    // --sked: the agreed frequency at RF
  DopplerMode doppler = DopplerMode::none;
  Origin doppler_from = Origin::none;  // where --doppler stood
  bool freq_given = false;           // --freq stood somewhere (else --sked sets it)
  radio::PeriodSettings period;      // --period, --tx
  bool period_given = false;         // either stood somewhere
  struct {
    double mhz = 0.0;   // 0: no transverter
    bool high = false;  // high-side: radio = LO - RF
  } lo;                              // --lo
  Origin lo_from = Origin::none;     // where --lo stood
  double rig_offset_hz = 0.0;        // --rig-offset: added at the radio
  radio::RadioSettings radio;        // --rig and the options that go with it

  // Set by check_settings from the station input.
  GeoPoint station;
  std::string station_text;  // as entered: the locator, or "LAT LON"
};

// Given: the settings as the options left them. Returns the refusal when
// they do not hold together (no station, a latitude without a longitude,
// --park-on-exit without --park), else completes them: the station from
// its input, and the rotator's minimum elevation from --min-el.
std::optional<Fault> check_settings(LiveSettings& settings);

}  // namespace moontrack
