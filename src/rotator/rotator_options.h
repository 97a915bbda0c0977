// SPDX-License-Identifier: GPL-3.0-or-later
// The rotator's command-line options, read into plain records: which rotator
// (--rotator, --rotator-conf) and how to point it (--offset, --step,
// --move-seconds, --az-range, --el-range, --park, --park-on-exit, --stall).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rotator/rotator_types.h"

namespace moontrack::rotator {

// One option of this layer: its long name without the dashes, whether it
// takes a value, and what it accepts (for --help and for a refusal).
struct RotatorOption {
  std::string_view name;
  bool takes_value;
  std::string_view accepts;
};

// The option named `name` (without the dashes), or nullptr when it is not
// one of this layer's.
const RotatorOption* find_rotator_option(std::string_view name);

// Applies option `name` with `value` (ignored for a flag) to the records.
// Returns nothing when it was taken, else what the option accepts, for a
// one-line refusal. --rotator-conf may be given more than once; every other
// option's last value wins.
std::optional<std::string> apply_rotator_option(std::string_view name, std::string_view value,
                                                RotatorSpec& spec, PointingSettings& settings);

// The check that needs every option: --park-on-exit without --park. Returns
// the refusal, or nothing.
std::optional<std::string> check_rotator_options(const PointingSettings& settings);

}  // namespace moontrack::rotator
