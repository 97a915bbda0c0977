// SPDX-License-Identifier: GPL-3.0-or-later
// The live screen: 24 rows of at most 79 characters in the PC character set,
// rewritten in place once an update, each row written whole over the last
// one (no clearing, so nothing flickers). A terminal smaller than that gets
// the rows that matter most, cut to fit; only a new size (or a stop and
// continue) clears it and draws again from the top.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "live/live_state.h"

namespace moontrack {

inline constexpr int screen_rows = 24;
inline constexpr int screen_width = 79;

// The row of the rehearsal banner, and the first of the rotator's three
// rows at the foot of the screen.
inline constexpr std::size_t banner_row = 1;
inline constexpr std::size_t rotator_row = 19;
// The sked's two rows: above the rotator's, and below them.
inline constexpr std::size_t sked_row = 18;
inline constexpr std::size_t sked_second_row = 22;
// The row of the keys that end the program; with a rig, the rig's state
// and what it reads back, the keys then said at the end of the first row.
inline constexpr std::size_t keys_row = 23;

// Returns: whether the run's clock is not the real one (--at given, or a
// speed other than 1): a rehearsal, which the screen says in a banner.
bool is_rehearsal(const LiveSettings& c);

// The rows of one update, as code page 437 bytes, each exactly
// screen_width characters (padded with blanks).
std::vector<std::string> render_screen(const LiveState& s, const LivePlan& plan);

// Given: the full screen's rows and the terminal's size. Returns: the rows
// as they are, on a terminal of at least screen_rows rows and more than
// screen_width columns; on a smaller one a line that says so, then as many
// of the most important non-empty rows as fit below it, in their screen
// order, a row too wide with the blanks before its second column closed
// to two, then each cut to one column less than the terminal's width (so
// the terminal never wraps a row by itself).
// Notes:
//  1. `with_rig`: keys_row holds the rig's row, which then comes right after
//     the rotator's rows; the keys' reminder otherwise goes first.
std::vector<std::string> fit_screen(const std::vector<std::string>& rows, int term_rows,
                                    int term_columns, bool with_rig = false);

// The bytes that put `rows` on the terminal as UTF-8: the first frame
// starts where the cursor is; a later one first goes back to the top row of
// the previous frame. The cursor ends on the last row.
std::string screen_frame(const std::vector<std::string>& rows, bool first);

}  // namespace moontrack
