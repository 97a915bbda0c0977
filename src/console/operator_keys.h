// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's keys during a run: break (Ctrl+\, or SIGINT / SIGQUIT sent
// to the process), pause (Ctrl+S) and printer echo (Ctrl+P).
//
// They are watched without a system call per program line: a signal handler
// raises operator_keys_arrived when the terminal has input (SIGIO) or a break
// signal came, and begin_line looks at that flag only. The keys are acted on
// at the next begin_line or while a key is awaited, never in the middle of a
// program line:
//   break   keys typed ahead are discarded and RunBreak is thrown;
//   pause   the console output is flushed and the run waits for any further
//           key, which is discarded; a break during the pause only ends it;
//   echo    the printer echo is switched on or off; the key byte stays among
//           the typed-ahead keys (the answer editor ignores it with the bell).
// Every other byte, Ctrl+C included, stays among the typed-ahead keys.
// With standard input not a terminal only the break signals count.
#pragma once

#include "console/console.h"

namespace moontrack {

inline constexpr unsigned char break_key = 28;  // Ctrl+\ .
inline constexpr unsigned char pause_key = 19;  // Ctrl+S
inline constexpr unsigned char echo_key = 16;   // Ctrl+P

// Starts watching the keys of `console` (its input when it is a terminal, and
// the break signals in any case); `echo_switch` is the printer echo flag.
// Process signals must be installed first (process_signals.h).
void watch_operator_keys(Console& console, bool* echo_switch);

// Stops watching and gives the terminal's file flags back.
void stop_watching_operator_keys();

// Moves the bytes the terminal has ready into console.in_buffer, acting on
// break, pause and echo keys among them; does not block except in a pause.
// Throws RunBreak for a break.
void collect_terminal_input(Console& console);

// For a wait on output: sorts the keys that have arrived (the terminal's
// ready bytes, a break signal) without carrying anything out, and tells
// whether a break is waiting. operator_keys_arrived stays raised, so the next
// begin_line or key wait carries the break out. Once the watching has ended
// (the run's end), only a break signal counts. Does not block.
bool break_waiting(Console& console);

}  // namespace moontrack
