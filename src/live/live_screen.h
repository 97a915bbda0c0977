// SPDX-License-Identifier: GPL-3.0-or-later
// The live screen: 24 rows of at most 79 characters in the PC character set,
// rewritten in place once an update, each row written whole over the last
// one (no clearing, so nothing flickers).
#pragma once

#include <string>
#include <vector>

#include "live/live_state.h"

namespace moontrack {

inline constexpr int screen_rows = 24;
inline constexpr int screen_width = 79;

// The rows of one update, as code page 437 bytes, each exactly
// screen_width characters (padded with blanks).
std::vector<std::string> render_screen(const LiveState& s, const LivePlan& plan);

// The bytes that put `rows` on the terminal as UTF-8: the first frame
// starts where the cursor is; a later one first goes back to the top row of
// the previous frame. The cursor ends on the last row.
std::string screen_frame(const std::vector<std::string>& rows, bool first);

}  // namespace moontrack
