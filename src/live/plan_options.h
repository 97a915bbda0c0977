// SPDX-License-Identifier: GPL-3.0-or-later
// The plan options: --plan DAYS makes the live program write the coming
// days' windows with its DX stations instead of showing the Moon now, and
// the options that go with it (the DX station files, the DX stations'
// minimum elevation, the home station's horizon, the chart).
#pragma once

#include <optional>

#include "base/fault.h"
#include "base/option_entry.h"
#include "live/live_settings.h"

namespace moontrack {

// The longest plan (days).
inline constexpr int most_plan_days = 366;

// The plan's entries, in --help order.
OptionTable<LiveSettings> plan_options();

// Given: the settings as the options left them. Returns the refusal when
// the plan options do not hold together, else completes the live display's
// one DX station from the --dx list.
// Notes:
//  1. On the command line, --dx-file, --dx-min-el, --horizon and --chart
//     need --plan; in the file, dx-file, dx-min-el and horizon serve plans
//     only and the live display leaves them alone.
//  2. The live display follows one DX station: more than one --dx is
//     refused there.
//  3. --chart in a build that draws no charts is refused.
std::optional<Fault> check_plan_settings(LiveSettings& settings);

}  // namespace moontrack
