// SPDX-License-Identifier: GPL-3.0-or-later
// The rotator's options as entries of the option model (base/option_entry.h)
// over the layer's own settings record: which rotator (--rotator,
// --rotator-conf) and how to point it (--offset, --step, --move-seconds,
// --az-range, --el-range, --park, --park-on-exit, --stall). A program lifts
// them onto its own record.
#pragma once

#include <optional>

#include "base/fault.h"
#include "base/option_entry.h"
#include "rotator/rotator_types.h"

namespace moontrack::rotator {

// Everything the rotator's options set.
struct RotatorSettings {
  bool given = false;  // --rotator was given: a rotator is driven
  RotatorSpec spec;
  PointingSettings pointing;
};

// This layer's options, in --help order. --rotator-conf may be given more
// than once and before --rotator, whose model keeps the settings; every other
// option's last value wins.
const OptionTable<RotatorSettings>& rotator_options();

// The check that needs every option: --park-on-exit without --park.
// Returns the refusal, or nothing.
std::optional<Fault> check_rotator_settings(const RotatorSettings& settings);

}  // namespace moontrack::rotator
