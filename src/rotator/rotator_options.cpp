// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/rotator_options.h"

#include <charconv>
#include <system_error>
#include <utility>
#include <vector>

#include "base/number_text.h"

namespace moontrack::rotator {

namespace {

// A number as every option writes one (base/number_text.h).
std::optional<double> number_of(std::string_view text) { return number_of_text(text); }

// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "25x" is refused by the end check, and " 25" and "+25" fail outright. A number too large for int
// is refused too. "-5" parses, so callers check the range themselves.
std::optional<int> whole_number_of(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "A<sep>B" as two numbers.
std::optional<std::pair<double, double>> number_pair_of(std::string_view text, char separator) {
  // Only the first separator splits; a further one stays in the second part, which number_of must
  // then judge.
  const auto at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  const auto first = number_of(text.substr(0, at));
  const auto second = number_of(text.substr(at + 1));
  if (!first || !second) return std::nullopt;
  return std::pair{*first, *second};
}

// Both ends belong to the range. A value that is not a number fails both comparisons, so it is
// never within.
bool within(double value, double low, double high) { return value >= low && value <= high; }

std::optional<RotatorSpec> rotator_of(std::string_view text) {
  RotatorSpec spec;
  const auto comma = text.find(',');
  // Without a comma `comma` is npos and substr takes the whole text, so "2" is a model with no
  // device. Only the first comma splits, so a device may hold commas itself.
  const auto model = whole_number_of(text.substr(0, comma));
  if (!model || *model <= 0) return std::nullopt;
  spec.model = *model;
  if (comma != std::string_view::npos) {
    const auto device = text.substr(comma + 1);
    // "2," is refused rather than read as "2": a comma announces a device.
    if (device.empty()) return std::nullopt;
    for (const char c : device) {
      // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
      // taken for control characters, refusing a path in UTF-8.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    }
    spec.device = std::string(device);
  }
  return spec;
}

// KEY=VALUE pairs separated by commas; a key is Hamlib's name of a setting
// (letters, digits and underscores).
bool append_conf(std::string_view text, RotatorSpec& spec) {
  // Collected apart and appended only at the end, so a refused text such as "a=1,b" leaves
  // spec.conf without even its first pair.
  std::vector<std::pair<std::string, std::string>> pairs;
  while (true) {
    const auto comma = text.find(',');
    const auto item = text.substr(0, comma);
    const auto equals = item.find('=');
    // Refuses an empty key, a missing equals sign and an empty value. An empty item, as after the
    // last comma of "a=1,", has no equals sign and is refused here too. The first equals sign
    // splits, so "a=b=c" gives key a the value "b=c".
    if (equals == 0 || equals == std::string_view::npos || equals + 1 == item.size()) return false;
    const auto key = item.substr(0, equals);
    for (const char c : key) {
      const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      if (!word) return false;
    }
    for (const char c : item.substr(equals + 1)) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    pairs.emplace_back(std::string(key), std::string(item.substr(equals + 1)));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // Repeated keys are all kept in the order given; the Hamlib rotator's open() sets them in that
  // order, so the later one is set last.
  spec.conf.insert(spec.conf.end(), pairs.begin(), pairs.end());
  return true;
}

std::optional<MoveWindow> one_window_of(std::string_view text) {
  // The first dash separates, so a minus sign cannot start a window: "-5-9" has an empty first
  // part and is refused.
  const auto dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto first = whole_number_of(text.substr(0, dash));
  const auto last = whole_number_of(text.substr(dash + 1));
  if (!first || !last || !within(*first, 0, 59) || !within(*last, 0, 59)) return std::nullopt;
  // The two seconds are not compared: "55-4" gives {55, 4} and "5-5" gives {5, 5}.
  return MoveWindow{*first, *last};
}

// "A-B[,C-D...]": one window or more.
std::optional<std::vector<MoveWindow>> move_windows_of(std::string_view text) {
  std::vector<MoveWindow> windows;
  while (true) {
    const auto comma = text.find(',');
    const auto window = one_window_of(text.substr(0, comma));
    // One bad window refuses the whole list, so a returned list always has at least one window.
    if (!window) return std::nullopt;
    windows.push_back(*window);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return windows;
}

std::optional<AxisRange> range_of(std::string_view text, double low, double high) {
  const auto pair = number_pair_of(text, ',');
  // Equal ends are refused as well as inverted ones: within -360 to 720, "0,450" passes, while
  // "450,0" and "90,90" do not.
  if (!pair || pair->first >= pair->second || !within(pair->first, low, high) ||
      !within(pair->second, low, high)) {
    return std::nullopt;
  }
  return AxisRange{pair->first, pair->second};
}

// The two numbers belong to different axes, so unlike range_of their order of size means nothing;
// each is checked against its own range.
std::optional<AzEl> direction_of(std::string_view text, AxisRange az, AxisRange el) {
  const auto pair = number_pair_of(text, ',');
  if (!pair || !within(pair->first, az.min_deg, az.max_deg) || !within(pair->second, el.min_deg, el.max_deg)) {
    return std::nullopt;
  }
  return AzEl{pair->first, pair->second};
}

using Settings = RotatorSettings;

bool take_rotator(Settings& s, std::string_view value, Origin) {
  auto parsed = rotator_of(value);
  if (!parsed) return false;
  // The new spec has no settings of its own, so those from an earlier --rotator-conf are moved
  // over before s.spec is replaced; the other way round they would be lost.
  parsed->conf = std::move(s.spec.conf);
  s.spec = std::move(*parsed);
  // Set only here, so --rotator-conf alone does not ask for a rotator.
  s.given = true;
  return true;
}

bool take_conf(Settings& s, std::string_view value, Origin) { return append_conf(value, s.spec); }

bool take_offset(Settings& s, std::string_view value, Origin) {
  const auto offset = direction_of(value, {-180.0, 180.0}, {-90.0, 90.0});
  if (offset) s.pointing.offset = *offset;
  return offset.has_value();
}

bool take_step(Settings& s, std::string_view value, Origin) {
  const auto step = number_of(value);
  if (!step || *step <= 0.0 || *step > 90.0) return false;
  s.pointing.step_deg = *step;
  return true;
}

bool take_move_seconds(Settings& s, std::string_view value, Origin) {
  auto windows = move_windows_of(value);
  // Replaces the windows of an earlier --move-seconds, where take_conf adds to what is there.
  if (windows) s.pointing.move_windows = std::move(*windows);
  return windows.has_value();
}

bool take_az_range(Settings& s, std::string_view value, Origin) {
  // The same ends as physical_az_range in rotator_limits.h, written out again here, in take_park
  // and in the option's text; a change has to reach them all.
  const auto range = range_of(value, -360.0, 720.0);
  if (range) s.pointing.az_range = range;
  return range.has_value();
}

bool take_el_range(Settings& s, std::string_view value, Origin) {
  const auto range = range_of(value, -90.0, 180.0);
  if (range) s.pointing.el_range = range;
  return range.has_value();
}

bool take_park(Settings& s, std::string_view value, Origin) {
  const auto park = direction_of(value, {-360.0, 720.0}, {-90.0, 180.0});
  if (park) s.pointing.park = park;
  return park.has_value();
}

// Does not look for a park position, since --park may still follow; check_rotator_settings does
// that.
bool take_park_on_exit(Settings& s, std::string_view, Origin) {
  s.pointing.park_on_exit = true;
  return true;
}

bool take_stall(Settings& s, std::string_view value, Origin) {
  const auto seconds = number_of(value);
  if (!seconds || *seconds <= 0.0) return false;
  s.pointing.stall_seconds = *seconds;
  return true;
}

}  // namespace

// Built at the first call and kept for the run, so the reference stays valid. Each entry ends with
// the function that parses its value and stores it only when it is accepted; the bounds named in
// the texts repeat those the functions test.
const OptionTable<RotatorSettings>& rotator_options() {
  static const OptionTable<RotatorSettings> table = {
      {"rotator", "MODEL[,DEV]",
       "point Hamlib rotator MODEL (rotctl -l) on DEV:\n"
       "a serial port, or HOST:PORT of rotctld (model 2)",
       "MODEL[,DEVICE]: a Hamlib rotator model number (rotctl -l) and its device, "
       "a serial port or HOST:PORT of rotctld",
       true, take_rotator},
      {"rotator-conf", "KEY=VAL,...", "Hamlib settings, e.g. serial_speed=9600",
       "KEY=VALUE[,KEY=VALUE...]: Hamlib settings of the rotator model, such as serial_speed=9600", true,
       take_conf},
      {"offset", "AZ,EL", "pointing correction added to the Moon (default 0,0)",
       "AZ,EL: the pointing correction in degrees, azimuth -180 to 180, elevation -90 to 90", true,
       take_offset},
      {"step", "DEG", "command only when an axis moved more (default 1)",
       "DEGREES: a number above 0 and at most 90", true, take_step},
      {"move-seconds", "A-B", "move only in these UTC seconds, e.g. 25-29,55-59",
       "A-B[,C-D...]: the seconds of each UTC minute (0 to 59) in which the rotator may move, "
       "such as 25-29,55-59", true,
       take_move_seconds},
      {"az-range", "MIN,MAX", "narrow the rotator's azimuth range, e.g. 0,450",
       "MIN,MAX: degrees of azimuth, MIN below MAX, both within -360 to 720", true, take_az_range},
      {"el-range", "MIN,MAX", "narrow the rotator's elevation range",
       "MIN,MAX: degrees of elevation, MIN below MAX, both within -90 to 180", true, take_el_range},
      {"park", "AZ,EL", "go here while the Moon is below --min-el",
       "AZ,EL: degrees, azimuth within -360 to 720, elevation within -90 to 180", true, take_park},
      {"park-on-exit", nullptr, "go to --park before stopping at the end",
       "no value: go to the --park position before stopping at the end", true, take_park_on_exit},
      {"stall", "SECONDS", "warn of a rotator not moving for this long (30)",
       "SECONDS: a number above 0", true, take_stall},
  };
  return table;
}

std::optional<Fault> check_rotator_settings(const RotatorSettings& settings) {
  // Tests whether a park position was given, not its value, so --park 0,0 counts. Call this once
  // all options are taken, as they may come in either order.
  if (settings.pointing.park_on_exit && !settings.pointing.park) {
    return Fault::usage("--park-on-exit needs --park AZ,EL");
  }
  return std::nullopt;
}

}  // namespace moontrack::rotator
