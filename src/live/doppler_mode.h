// SPDX-License-Identifier: GPL-3.0-or-later
// The Doppler tracking modes by name: who corrects which path of a signal.
#pragma once

#include <optional>
#include <string_view>

namespace moontrack {

// none:     the sked frequency both ways;
// own_echo: transmit on the sked frequency, receive where the own echo returns;
// cfom:     each station corrects its own half: the signal stands on the
//           sked frequency at the Moon;
// full:     this station corrects both ends for a DX that corrects nothing.
enum class DopplerMode { none, own_echo, cfom, full };

// Given: a mode's name as the option takes it (none, own-echo, cfom, full).
// Returns: the mode, or nothing for any other text.
std::optional<DopplerMode> doppler_mode_named(std::string_view name);

// Returns: the mode's name as the option takes it.
const char* doppler_mode_name(DopplerMode mode);

}  // namespace moontrack
