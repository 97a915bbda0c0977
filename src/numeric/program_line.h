// SPDX-License-Identifier: GPL-3.0-or-later
// The number of the program line being executed, and the operator keys that
// are acted on at the start of every line.
#pragma once

#include <csignal>
#include <cstdint>

namespace moontrack {

// Number of the program line being executed (see program_lines.h).
extern std::uint16_t current_line;

// Set from a signal handler when an operator key or a break signal may be
// waiting; cleared by act_on_operator_keys. Reading it costs no system call.
extern volatile std::sig_atomic_t operator_keys_arrived;

// Looks at what arrived (break, pause, printer echo) and acts on it. May throw
// RunBreak.
void act_on_operator_keys();

// For a device write that returned EINTR (a signal came while it waited):
// acts on the operator keys at once, as while an answer is awaited (a pause
// waits here for its key, a break throws RunBreak); then the caller waits
// again.
inline void act_on_operator_keys_in_wait() {
  if (operator_keys_arrived != 0) act_on_operator_keys();
}

// Start of a program line: record its number, then honour the operator keys.
inline void begin_line(std::uint16_t n) {
  current_line = n;
  if (operator_keys_arrived != 0) [[unlikely]] {
    act_on_operator_keys();
  }
}

}  // namespace moontrack
