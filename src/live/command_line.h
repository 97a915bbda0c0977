// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's command line, read through its option table as GNU
// long options (getopt_long): "--name value", "--name=value", unambiguous
// abbreviations, "-h" for --help; no operands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/fault.h"
#include "live/live_settings.h"

namespace moontrack {

// Given: the arguments after the program's name. Applies each option, in
// order, to `settings`. Returns the refusal of the first option that cannot
// be read (unknown, without its value, with a value it refuses) or of an
// operand, one line naming the option; the options before it stay applied.
std::optional<Fault> read_command_line(const std::vector<std::string>& args, LiveSettings& settings);

}  // namespace moontrack
