// The operator's keys during a run: break (Ctrl+\, or SIGINT / SIGQUIT sent
// to the process), pause (Ctrl+S) and printer echo (Ctrl+P).
//
// They are watched without a system call per program line: a signal handler
// raises operator_keys_arrived when the terminal has input (SIGIO) or a break
// signal came, and begin_line looks at that flag only.
#pragma once

#include "textio/console.h"

namespace moontrack {

// Starts watching the keys of `console` (its input when it is a terminal, and
// the break signals in any case); `echo_switch` is the printer echo flag.
void watch_operator_keys(Console& console, bool* echo_switch);

// Stops watching and puts the terminal's file flags back.
void stop_watching_operator_keys();

// Moves the bytes the terminal has ready into console.in_buffer, acting on
// break, pause and echo keys among them; does not block (except in a pause).
// Throws RunBreak for a break.
void collect_terminal_input(Console& console);

}  // namespace moontrack
