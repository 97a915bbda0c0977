// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's settings: one record that the options fill (from the
// configuration file, then the command line) and that the checks across
// options complete; every part of the program reads it.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// One DX station as --dx gives it.
struct DxInput {
  std::string call;                // before '=', or the text as given when none
  std::string text;                // the whole value as given
  GeoPoint point;
  std::optional<double> height_m;  // after '@' or as a third number
};

// What the plan options set: --plan DAYS and what goes with it. The file's
// dx-file, dx-min-el and horizon serve plans only; the live display leaves
// them alone.
struct PlanSettings {
  int days = 0;                          // --plan; 0: no plan, the live display
  std::vector<std::string> dx_files;     // --dx-file, each one
  Origin dx_files_from = Origin::none;
  std::optional<double> dx_min_el_deg;   // --dx-min-el
  Origin dx_min_el_from = Origin::none;
  std::string horizon_file;              // --horizon
  Origin horizon_from = Origin::none;
  std::string chart_file;                // --chart
};

struct LiveSettings {
  // Set by the options.
  StationInput station_input;
  double height_m = 0.0;
  std::vector<DxInput> dx_list;  // --dx, each one, from one source
  Origin dx_from = Origin::none;
  double dx_height_m = 0.0;    // the DX's height above the ellipsoid (--dx-height,
                               // then the DX's own)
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
  PlanSettings plan;                 // --plan and the options that go with it

  // Set by check_settings from the station input.
  GeoPoint station;
  std::string station_text;  // as entered: the locator, or "LAT LON"
  // The live display's one DX station, from dx_list.
  std::optional<GeoPoint> dx;
  std::string dx_text;         // as entered
};

// Given: the settings as the options left them. Returns the refusal when
// they do not hold together (no station, a latitude without a longitude,
// --park-on-exit without --park, several DX stations outside a plan), else
// completes them: the station from its input, the live display's DX, and
// the rotator's minimum elevation from --min-el.
std::optional<Fault> check_settings(LiveSettings& settings);

}  // namespace moontrack
