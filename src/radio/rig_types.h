// SPDX-License-Identifier: GPL-3.0-or-later
// Plain records of the radio layer: which rig, and what it can do.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace moontrack::radio {

// Which rig: a model number as Hamlib lists them (rigctl -l), its device (a
// serial port, or host:port of rigctld for the network model; empty: the
// model's default) and settings handed to the model before it is opened.
struct RigSpec {
  int model = 0;
  std::string device;
  std::vector<std::pair<std::string, std::string>> conf;
};

// What the open rig can do.
struct RigCaps {
  bool split = false;          // receives on one VFO and transmits on the other
  double tuning_step_hz = 0.0;  // its finest tuning step (0: not known)
};

}  // namespace moontrack::radio
