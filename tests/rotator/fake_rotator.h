// SPDX-License-Identifier: GPL-3.0-or-later
// A rotator for the tests: it moves toward its command at a set rate as the
// test lets time pass, records every call, and fails where the test says.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rotator/rotator_device.h"

namespace moontrack::rotator::test {

class FakeRotator final : public RotatorDevice {
 public:
  RotatorLimits model_limits{{-180.0, 450.0}, {0.0, 90.0}};
  AzEl position{0.0, 0.0};
  AzEl commanded{0.0, 0.0};
  double rate_deg_per_s = 6.0;   // on each axis
  bool reachable = true;         // open() succeeds
  bool answering = true;         // set/get/stop succeed while open
  bool is_open = false;
  int opens = 0;                 // open() calls, failed ones too
  int stops = 0;
  std::vector<AzEl> commands;    // every set_position, in order
  std::vector<std::string> calls;

  DeviceFault open() override {
    ++opens;
    calls.emplace_back("open");
    if (!reachable) return "IO error";
    is_open = true;
    return std::nullopt;
  }
  RotatorLimits limits() const override { return model_limits; }
  DeviceFault set_position(const AzEl& target) override {
    calls.emplace_back("set");
    if (const auto fault = usable()) return fault;
    commands.push_back(target);
    commanded = target;
    return std::nullopt;
  }
  DeviceFault get_position(AzEl& reading) override {
    calls.emplace_back("get");
    if (const auto fault = usable()) return fault;
    reading = position;
    return std::nullopt;
  }
  DeviceFault stop() override {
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
    const double most = rate_deg_per_s * seconds;
    position.az_deg += std::clamp(commanded.az_deg - position.az_deg, -most, most);
    position.el_deg += std::clamp(commanded.el_deg - position.el_deg, -most, most);
  }

 private:
  DeviceFault usable() const {
    if (!is_open) return "not open";
    if (!answering) return "IO error";
    return std::nullopt;
  }
};

}  // namespace moontrack::rotator::test
