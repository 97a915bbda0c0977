// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's option table: its own options (the station, the DX
// station, the frequency, the clock...) with the rotator layer's lifted onto
// the live settings, in --help order. The command line and the configuration
// file are both read through it.
#pragma once

#include "base/option_entry.h"
#include "live/live_settings.h"

namespace moontrack {

// The table: the live options up to --once, then the rotator's, then --help
// and --version.
const OptionTable<LiveSettings>& live_options();

}  // namespace moontrack
