// SPDX-License-Identifier: GPL-3.0-or-later
// The sked on the screen and in the lines: the sked frequency and the
// Doppler mode, the frequencies to receive and transmit on at RF and at the
// radio (what to dial, with or without a radio to set), and the period under
// way with the seconds to the next switch.
#pragma once

#include <string>
#include <vector>

#include "live/live_state.h"

namespace moontrack {

// The line's columns of the sked, each after a comma, without a line end:
// frequencies in Hz, the instant the transmit frequency is for, the period
// (its number in the hour, rx, tx or ptt, seconds to the next switch).
std::string sked_header();

// Given: an update with its sked. Returns: its fields for sked_header()'s
// columns; the frequencies empty without --sked.
std::string sked_fields(const LiveState& s);

// Given: an update with its sked. Returns: its two screen rows, the sked
// and the RF frequencies first, then the radio's and the period; each under
// 80 characters.
std::vector<std::string> sked_rows(const LiveState& s);

}  // namespace moontrack
