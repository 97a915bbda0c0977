// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the radio's frequencies (--sked, --doppler, --period,
// --tx, --lo, --rig-offset) over the live program's settings, and the
// checks across them.
#pragma once

#include <optional>
#include <vector>

#include "base/fault.h"
#include "base/option_entry.h"
#include "live/live_settings.h"

namespace moontrack {

// Returns: the entries, for the live program's table.
OptionTable<LiveSettings> radio_frequency_options();

// Given: the periods. Returns: the rotator's move windows for them: the
// last 5 seconds of each receive period (a third of a period under 15 s);
// none with the PTT deciding, when no period is known to be a receive one.
std::vector<rotator::MoveWindow> receive_move_windows(const radio::PeriodSettings& periods);

// Given: the settings as the options left them. Returns the refusal when
// the frequencies do not hold together (--doppler or --lo on the command
// line without --sked,
// --doppler full without --dx, an oscillator that leaves the radio at or
// below 0), else completes them: --sked is the operating frequency unless
// --freq was given, and --period or --tx sets the rotator's move windows
// unless --move-seconds did.
std::optional<Fault> check_radio_frequencies(LiveSettings& settings);

}  // namespace moontrack
