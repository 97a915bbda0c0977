// SPDX-License-Identifier: GPL-3.0-or-later
// The clocks and pauses of the programs, below std::chrono where a clock
// must cost no system call.
#pragma once

namespace moontrack::sys {

// Returns: milliseconds of the system's coarse monotonic clock, read
// without a system call (a few milliseconds of resolution).
long long coarse_now_ms();

// Given: milliseconds. Sleeps that long; a signal that interrupts the sleep
// does not shorten it.
void pause_for_ms(long ms);

}  // namespace moontrack::sys
