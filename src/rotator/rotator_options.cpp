// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/rotator_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace moontrack::rotator {

namespace {

constexpr std::array<RotatorOption, 10> options{{
    {"rotator", true, "MODEL[,DEVICE]: a Hamlib rotator model number (rotctl -l) and its device, "
                      "a serial port or HOST:PORT of rotctld"},
    {"rotator-conf", true, "KEY=VALUE[,KEY=VALUE...]: Hamlib settings of the rotator model, "
                           "such as serial_speed=9600"},
    {"offset", true, "AZ,EL: the pointing correction in degrees, azimuth -180 to 180, elevation -90 to 90"},
    {"step", true, "DEGREES: a number above 0 and at most 90"},
    {"move-seconds", true, "A-B: the seconds of each UTC minute (0 to 59) in which the rotator may move"},
    {"az-range", true, "MIN,MAX: degrees of azimuth, MIN below MAX, both within -360 to 720"},
    {"el-range", true, "MIN,MAX: degrees of elevation, MIN below MAX, both within -90 to 180"},
    {"park", true, "AZ,EL: degrees, azimuth within -360 to 720, elevation within -90 to 180"},
    {"park-on-exit", false, "no value: go to the --park position before stopping at the end"},
    {"stall", true, "SECONDS: a number above 0"},
}};

// A whole finite decimal number, nothing before or after it.
std::optional<double> number_of(std::string_view text) {
  if (text.empty() || text.front() == '+') {
    if (text.size() < 2) return std::nullopt;
    text.remove_prefix(1);
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> whole_number_of(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "A<sep>B" as two numbers.
std::optional<std::pair<double, double>> number_pair_of(std::string_view text, char separator) {
  const auto at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  const auto first = number_of(text.substr(0, at));
  const auto second = number_of(text.substr(at + 1));
  if (!first || !second) return std::nullopt;
  return std::pair{*first, *second};
}

bool within(double value, double low, double high) { return value >= low && value <= high; }

std::optional<RotatorSpec> rotator_of(std::string_view text) {
  RotatorSpec spec;
  const auto comma = text.find(',');
  const auto model = whole_number_of(text.substr(0, comma));
  if (!model || *model <= 0) return std::nullopt;
  spec.model = *model;
  if (comma != std::string_view::npos) {
    const auto device = text.substr(comma + 1);
    if (device.empty()) return std::nullopt;
    for (const char c : device) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    }
    spec.device = std::string(device);
  }
  return spec;
}

// KEY=VALUE pairs separated by commas; a key is Hamlib's name of a setting
// (letters, digits and underscores).
bool append_conf(std::string_view text, RotatorSpec& spec) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (true) {
    const auto comma = text.find(',');
    const auto item = text.substr(0, comma);
    const auto equals = item.find('=');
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
  spec.conf.insert(spec.conf.end(), pairs.begin(), pairs.end());
  return true;
}

std::optional<MoveWindow> move_window_of(std::string_view text) {
  const auto dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto first = whole_number_of(text.substr(0, dash));
  const auto last = whole_number_of(text.substr(dash + 1));
  if (!first || !last || !within(*first, 0, 59) || !within(*last, 0, 59)) return std::nullopt;
  return MoveWindow{*first, *last};
}

std::optional<AxisRange> range_of(std::string_view text, double low, double high) {
  const auto pair = number_pair_of(text, ',');
  if (!pair || pair->first >= pair->second || !within(pair->first, low, high) ||
      !within(pair->second, low, high)) {
    return std::nullopt;
  }
  return AxisRange{pair->first, pair->second};
}

std::optional<AzEl> direction_of(std::string_view text, AxisRange az, AxisRange el) {
  const auto pair = number_pair_of(text, ',');
  if (!pair || !within(pair->first, az.min_deg, az.max_deg) || !within(pair->second, el.min_deg, el.max_deg)) {
    return std::nullopt;
  }
  return AzEl{pair->first, pair->second};
}

// Reads `value` for `name` into the records; false when it is refused.
bool take(std::string_view name, std::string_view value, RotatorSpec& spec, PointingSettings& settings) {
  if (name == "rotator") {
    auto parsed = rotator_of(value);
    if (!parsed) return false;
    parsed->conf = std::move(spec.conf);
    spec = std::move(*parsed);
    return true;
  }
  if (name == "rotator-conf") return append_conf(value, spec);
  if (name == "offset") {
    const auto offset = direction_of(value, {-180.0, 180.0}, {-90.0, 90.0});
    if (offset) settings.offset = *offset;
    return offset.has_value();
  }
  if (name == "step") {
    const auto step = number_of(value);
    if (!step || *step <= 0.0 || *step > 90.0) return false;
    settings.step_deg = *step;
    return true;
  }
  if (name == "move-seconds") {
    const auto window = move_window_of(value);
    if (window) settings.move_window = window;
    return window.has_value();
  }
  if (name == "az-range") {
    const auto range = range_of(value, -360.0, 720.0);
    if (range) settings.az_range = range;
    return range.has_value();
  }
  if (name == "el-range") {
    const auto range = range_of(value, -90.0, 180.0);
    if (range) settings.el_range = range;
    return range.has_value();
  }
  if (name == "park") {
    const auto park = direction_of(value, {-360.0, 720.0}, {-90.0, 180.0});
    if (park) settings.park = park;
    return park.has_value();
  }
  if (name == "park-on-exit") {
    settings.park_on_exit = true;
    return true;
  }
  if (name == "stall") {
    const auto seconds = number_of(value);
    if (!seconds || *seconds <= 0.0) return false;
    settings.stall_seconds = *seconds;
    return true;
  }
  return false;
}

}  // namespace

const RotatorOption* find_rotator_option(std::string_view name) {
  for (const auto& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

std::optional<std::string> apply_rotator_option(std::string_view name, std::string_view value,
                                                RotatorSpec& spec, PointingSettings& settings) {
  const RotatorOption* option = find_rotator_option(name);
  if (option == nullptr) return std::string("not an option of the rotator");
  if (take(name, value, spec, settings)) return std::nullopt;
  return std::string(option->accepts);
}

std::optional<std::string> check_rotator_options(const PointingSettings& settings) {
  if (settings.park_on_exit && !settings.park) return std::string("--park-on-exit needs --park AZ,EL");
  return std::nullopt;
}

}  // namespace moontrack::rotator
