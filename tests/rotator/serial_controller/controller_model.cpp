// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/serial_controller/controller_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace moontrack::rotator::test {

namespace {

// Plays the controller at the far end of the serial line: command takes one line and the current
// time and returns the reply, or nothing where the controller stays silent. It first moves both
// axes up to that time, so readings and stops apply to where the axes are at that moment. Motion
// commands just set a target, which later calls approach at the axis's rate. Time comes from the
// caller, so the model needs no thread or clock.
constexpr double az_min_deg = 0.0;
constexpr double az_max_deg = 450.0;
constexpr double el_min_deg = 0.0;
constexpr double el_max_deg = 180.0;
const std::string refused = "?>\r\n";

// A run of one to three digits at `at`, as the controller reads a number;
// advances `at` past it.
std::optional<int> read_number(std::string_view text, std::size_t& at) {
  int value = 0;
  std::size_t digits = 0;
  // Stops after three digits: "M1234" reads as 123 with `at` on the 4, and the caller refuses the
  // line for what is left over.
  while (at < text.size() && digits < 3 && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    ++at;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

std::string three_digits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", value);
  return text;
}

}  // namespace

void ControllerAxis::advance(double seconds) {
  if (!moving || seconds <= 0.0) return;
  const double step = rate_deg_s * seconds;
  const double left = target_deg - position_deg;
  // Lands exactly on the target instead of passing it: with 2 degrees left and a step of 3 the
  // axis moves 2 and stops.
  if (std::fabs(left) <= step) {
    position_deg = target_deg;
    moving = false;
  } else {
    position_deg += left > 0.0 ? step : -step;
  }
}

void ControllerAxis::go_to(double deg) {
  target_deg = std::clamp(deg, min_deg, max_deg);
  // Going to the present position starts no motion. The exact comparison works because advance
  // copies the target on arrival.
  moving = target_deg != position_deg;
}

int ControllerAxis::reading() const {
  return static_cast<int>(std::lround(std::clamp(position_deg, min_deg, max_deg)));
}

ControllerModel::ControllerModel(double az_rate_deg_s, double el_rate_deg_s, double start_az_deg,
                                 double start_el_deg, double now_s)
    : az_{az_min_deg, az_max_deg, az_rate_deg_s, start_az_deg, start_az_deg, false},
      el_{el_min_deg, el_max_deg, el_rate_deg_s, start_el_deg, start_el_deg, false},
      now_s_(now_s) {}

void ControllerModel::advance(double now_s) {
  // A time that stands still or runs backwards moves nothing and leaves now_s_ at the latest time
  // seen.
  if (now_s <= now_s_) return;
  az_.advance(now_s - now_s_);
  el_.advance(now_s - now_s_);
  now_s_ = now_s;
}

std::optional<std::string> ControllerModel::command(std::string_view line, double now_s) {
  advance(now_s);
  // Has to come before substr(1), which throws on an empty line.
  if (line.empty()) return std::nullopt;
  const std::string_view rest = line.substr(1);
  switch (line[0]) {
    case 'C':
      if (rest == "2") return "AZ=" + three_digits(az_.reading()) + "  EL=" + three_digits(el_.reading()) + "\r\n";
      if (rest.empty()) return "AZ=" + three_digits(az_.reading()) + "\r\n";
      return refused;
    case 'B':
      if (rest.empty()) return "EL=" + three_digits(el_.reading()) + "\r\n";
      return refused;
    case 'W': {
      std::size_t at = 1;
      const auto az = read_number(line, at);
      if (!az || at >= line.size() || line[at] != ' ') return refused;
      ++at;
      const auto el = read_number(line, at);
      // Both numbers are checked before either axis moves, so "W100 200" is refused for its
      // elevation and the azimuth stays as it was.
      if (!el || at != line.size() || *az > az_max_deg || *el > el_max_deg) return refused;
      az_.go_to(*az);
      el_.go_to(*el);
      return std::nullopt;
    }
    case 'M': {
      std::size_t at = 1;
      const auto az = read_number(line, at);
      if (!az || at != line.size() || *az > az_max_deg) return refused;
      az_.go_to(*az);
      return std::nullopt;
    }
    case 'X':
      // X1 to X4 are accepted without a reply and leave the rates as constructed.
      if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') return std::nullopt;
      return refused;
    default:
      break;
  }
  // The commands below are single letters, so "S1" is refused here and does not stop the axes.
  if (!rest.empty()) return refused;
  switch (line[0]) {
    case 'S':
      az_.stop();
      el_.stop();
      return std::nullopt;
    case 'A':
      az_.stop();
      return std::nullopt;
    case 'E':
      el_.stop();
      return std::nullopt;
    // R, L, U and D run towards the end of the range until a stop or a new target comes.
    case 'R':
      az_.go_to(az_.max_deg);
      return std::nullopt;
    case 'L':
      az_.go_to(az_.min_deg);
      return std::nullopt;
    case 'U':
      el_.go_to(el_.max_deg);
      return std::nullopt;
    case 'D':
      el_.go_to(el_.min_deg);
      return std::nullopt;
    default:
      return refused;
  }
}

}  // namespace moontrack::rotator::test
