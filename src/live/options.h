// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's settings: one table of options, read from the
// configuration file (name = value a line) and from the command line
// (GNU long options through getopt_long), the command line overriding.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/locator.h"
#include "rotator/rotator_types.h"

namespace moontrack {

// Where a setting came from: the file, or the command line.
enum class Origin : unsigned char { none, file, command_line };

// Everything the options set, as read (before the checks across options).
struct LiveSettings {
  // The station: a locator, or latitude and longitude. The later source
  // replaces the group as a whole.
  Origin station_origin = Origin::none;
  std::optional<GeoPoint> locator_point;
  std::string locator_text;
  std::optional<double> lat_deg;
  std::string lat_text;
  std::optional<double> lon_deg;
  std::string lon_text;
  double height_m = 0.0;
  std::optional<GeoPoint> dx;  // the DX station
  std::string dx_text;         // as entered
  double freq_mhz = 1296.0;    // operating frequency
  double min_el_deg = 0.0;     // minimum elevation at both ends
  double dut1_s = 0.0;         // UT1-UTC
  double every_s = 1.0;        // update interval
  std::optional<double> at;    // --at, Unix seconds
  double speed = 1.0;          // --speed: clock seconds per real second
  bool once = false;
  bool help = false;
  bool version = false;
  // The rotator (--rotator and the options that go with it).
  bool rotator_given = false;
  rotator::RotatorSpec rotator;
  rotator::PointingSettings pointing;
};

// One option: its long name (also the name in the file), whether it takes
// a value, the value's placeholder and the help text. `apply` checks the
// value and stores it; it returns an empty string, or what the option
// accepts when the value is refused.
struct OptionSpec {
  const char* name;
  bool takes_value;
  bool in_file;        // may stand in the configuration file
  const char* value_name;
  const char* help;
  std::string (*apply)(LiveSettings& s, std::string_view value, Origin origin);
};

// The option table, in --help order.
const std::vector<OptionSpec>& option_table();

// A refusal: one line (without the program name) for standard error.
struct UsageError {
  std::string message;
};

// Reads the text of a configuration file into `s`. `file_name` names it in
// messages ("<file>:<line>: ..."). Blank lines and lines starting with '#'
// or ';' are skipped.
std::optional<UsageError> read_config_text(std::string_view text, std::string_view file_name,
                                           LiveSettings& s);

// Reads the command line (arguments after the program name) into `s`.
std::optional<UsageError> read_command_line(const std::vector<std::string>& args,
                                            LiveSettings& s);

// The configuration file's path: $XDG_CONFIG_HOME/moontrack/live.conf, or
// ~/.config/moontrack/live.conf; empty when neither variable is set.
std::string config_file_path(const char* xdg_config_home, const char* home);

// Reads the configuration file at `path` when it exists. A file that exists
// but cannot be read is refused.
std::optional<UsageError> read_config_file(const std::string& path, LiveSettings& s);

// The settings after the checks across options.
struct LiveConfig {
  GeoPoint station;
  std::string station_text;  // as entered
  double height_m = 0.0;
  std::optional<GeoPoint> dx;
  std::string dx_text;
  double freq_mhz = 0.0;
  double min_el_deg = 0.0;
  double dut1_s = 0.0;
  double every_s = 1.0;
  std::optional<double> at;
  double speed = 1.0;
  bool once = false;
  std::optional<rotator::RotatorSpec> rotator;  // none: no rotator
  rotator::PointingSettings pointing;          // its min_el_deg is min_el_deg above
};

// Checks the settings as a whole (a station given, latitude with
// longitude) and gives the configuration, or a refusal.
std::optional<UsageError> resolve_settings(const LiveSettings& s, LiveConfig& out);

// The --help text (fits 80 columns).
std::string help_text();

}  // namespace moontrack
