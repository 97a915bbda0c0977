// SPDX-License-Identifier: GPL-3.0-or-later
// A rig for the tests: two VFOs, a PTT the test keys, every frequency call
// recorded with the time the test gives it, and failures where the test says.
#pragma once

#include <string>
#include <vector>

#include "radio/rig_device.h"

namespace moontrack::radio::test {

// The code the fake's "IO error" carries, as Hamlib gives it (-RIG_EIO).
constexpr int fake_io_error_code = -6;

class FakeRig final : public RigDevice {
 public:
  RigCaps model_caps{true, 1.0};
  bool split_refused = false;  // the model claims split, the rig says not available
  bool ptt_readable = true;
  bool reachable = true;       // open() succeeds
  bool answering = true;       // the calls succeed while open
  bool ptt = false;
  bool is_open = false;
  bool split_on = false;
  double vfo_hz = 144.1e6;     // the current VFO
  double tx_vfo_hz = 144.1e6;  // the transmit VFO, in split
  int opens = 0;
  double now_s = 0.0;          // the test's clock, stamped on each set
  struct Set {
    char vfo;  // 'r' the current VFO, 't' the transmit VFO
    double hz;
    double at_s;
  };
  std::vector<Set> sets;

  std::optional<Fault> open() override {
    ++opens;
    if (!reachable) return io_error();
    is_open = true;
    return std::nullopt;
  }
  RigCaps caps() const override { return model_caps; }
  std::optional<Fault> set_split() override {
    if (const auto fault = usable()) return fault;
    if (split_refused || !model_caps.split) return Fault::device("Feature not available", code_not_available);
    split_on = true;
    return std::nullopt;
  }
  std::optional<Fault> set_freq(double hz) override {
    if (const auto fault = usable()) return fault;
    vfo_hz = hz;
    sets.push_back({'r', hz, now_s});
    return std::nullopt;
  }
  Result<double> get_freq() override {
    if (const auto fault = usable()) return *fault;
    return vfo_hz;
  }
  std::optional<Fault> set_split_freq(double hz) override {
    if (const auto fault = usable()) return fault;
    if (!split_on) return Fault::device("Feature not available", code_not_available);
    tx_vfo_hz = hz;
    sets.push_back({'t', hz, now_s});
    return std::nullopt;
  }
  Result<double> get_split_freq() override {
    if (const auto fault = usable()) return *fault;
    return tx_vfo_hz;
  }
  Result<bool> get_ptt() override {
    if (const auto fault = usable()) return *fault;
    if (!ptt_readable) return Fault::device("Feature not implemented", code_not_implemented);
    return ptt;
  }
  void close() override {
    is_open = false;
    split_on = false;
  }
  std::string name() const override { return "fake"; }

 private:
  static Fault io_error() { return Fault::device("IO error", fake_io_error_code); }
  std::optional<Fault> usable() const {
    if (!is_open) return Fault::device("not open");
    if (!answering) return io_error();
    return std::nullopt;
  }
};

}  // namespace moontrack::radio::test
