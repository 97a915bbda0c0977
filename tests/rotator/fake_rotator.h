// SPDX-License-Identifier: GPL-3.0-or-later
// A rotator for the tests: it moves toward its command at a set rate as the
// test lets time pass, records every call, and fails where the test says.
// It keeps its own clock, which a slow reading moves on (the rotator turning
// meanwhile), so a tracker given that clock sees the time a call took.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rotator/rotator_device.h"

namespace moontrack::rotator::test {

// The code the fake's "IO error" carries, as Hamlib gives it (-RIG_EIO).
constexpr int fake_io_error_code = -6;

class FakeRotator final : public RotatorDevice {
 public:
  RotatorLimits model_limits{{-180.0, 450.0}, {0.0, 90.0}};
  std::optional<AxisRange> physical;  // the azimuths it really turns, where narrower
  AzEl position{0.0, 0.0};
  AzEl commanded{0.0, 0.0};
  double rate_deg_per_s = 6.0;   // on each axis
  bool reachable = true;         // open() succeeds
  bool answering = true;         // set/get/stop succeed while open
  bool is_open = false;
  int opens = 0;                 // open() calls, failed ones too
  int stops = 0;
  std::vector<AzEl> commands;    // every set_position, in order
  std::vector<double> command_times;  // the clock when each came
  std::vector<std::string> calls;
  double now_s = 0.0;            // the fake's clock, moved on by advance()
  double read_delay_s = 0.0;     // each reading answers this late
  double reading_step_deg = 0.0; // readings rounded to this (a whole-degree controller: 1)
  int ignored_commands = 0;      // this many commands are taken but not acted on

  std::optional<Fault> open() override {
    ++opens;
    calls.emplace_back("open");
    if (!reachable) return io_error();
    is_open = true;
    return std::nullopt;
  }
  RotatorLimits limits() const override { return model_limits; }
  std::optional<AxisRange> physical_az() const override { return physical; }
  std::optional<Fault> set_position(const AzEl& target) override {
    calls.emplace_back("set");
    if (const auto fault = usable()) return fault;
    commands.push_back(target);
    command_times.push_back(now_s);
    if (ignored_commands > 0) {
      --ignored_commands;
      return std::nullopt;
    }
    commanded = target;
    return std::nullopt;
  }
  Result<AzEl> get_position() override {
    calls.emplace_back("get");
    if (const auto fault = usable()) return *fault;
    // The position as it was asked, answered late.
    AzEl read = position;
    if (read_delay_s > 0.0) advance(read_delay_s);
    if (reading_step_deg > 0.0) {
      read.az_deg = std::nearbyint(read.az_deg / reading_step_deg) * reading_step_deg;
      read.el_deg = std::nearbyint(read.el_deg / reading_step_deg) * reading_step_deg;
    }
    return read;
  }
  std::optional<Fault> stop() override {
    calls.emplace_back("stop");
    if (const auto fault = usable()) return fault;
    ++stops;
    commanded = position;
    return std::nullopt;
  }
  void close() override {
    if (is_open) calls.emplace_back("close");
    is_open = false;
  }
  std::string name() const override { return "fake"; }

  // Lets `seconds` pass: the rotator moves toward its command.
  void advance(double seconds) {
    now_s += seconds;
    const double most = rate_deg_per_s * seconds;
    position.az_deg += std::clamp(commanded.az_deg - position.az_deg, -most, most);
    position.el_deg += std::clamp(commanded.el_deg - position.el_deg, -most, most);
  }

 private:
  // The fault a lost connection gives, as Hamlib reports it.
  static Fault io_error() { return Fault::device("IO error", fake_io_error_code); }
  std::optional<Fault> usable() const {
    if (!is_open) return Fault::device("not open");
    if (!answering) return io_error();
    return std::nullopt;
  }
};

}  // namespace moontrack::rotator::test
