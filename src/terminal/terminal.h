// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's settings: saved once, raw mode for the run, restored on
// every way out. Nothing else touches termios of standard input.
//
// The run owns the terminal from enter_raw_mode to restore_terminal. In
// between, a stop (SIGTSTP) hands it back for a while with suspend_terminal
// and takes it again with resume_terminal (SIGCONT). The settings are only
// changed while the process is in the terminal's foreground process group, so
// a run that is stopped and continued in the background neither changes the
// shell's settings nor stops itself again with SIGTTOU.
#pragma once

namespace moontrack {

// Saves the settings of `fd` (when it is a terminal) and switches it to raw
// mode: no echo, no line buffering, no signal characters, no output
// processing, no flow control, so every key arrives as its bytes. Returns
// false when `fd` is not a terminal (nothing is changed).
bool enter_raw_mode(int fd);

// Puts back the saved settings once the output written so far has gone out,
// and ends the run's ownership. Does nothing when none were saved; safe to
// call more than once.
void restore_terminal();

// The same for a signal handler: async-signal-safe (tcgetpgrp, getpgrp,
// tcsetattr only) and without waiting for the output to drain.
void restore_terminal_at_signal();

// Hands the saved settings back for a stop, keeping the ownership.
// Async-signal-safe.
void suspend_terminal();

// Raw mode again after a stop, while the run owns the terminal.
// Async-signal-safe.
void resume_terminal();

// Discards keys typed ahead on the saved terminal.
void discard_typeahead();

}  // namespace moontrack
