// The terminal's settings: saved once, raw mode for the run, restored on
// every way out. Nothing else touches termios of standard input.
#pragma once

namespace moontrack {

// Saves the settings of `fd` (when it is a terminal) and switches it to raw
// mode: no echo, no line buffering, no signal characters, no output
// processing, no flow control, so every key arrives as its bytes. Returns
// false when `fd` is not a terminal (nothing is changed).
bool enter_raw_mode(int fd);

// Puts back the saved settings; does nothing when none were saved. Safe to
// call from a signal handler and more than once.
void restore_terminal();

// Switches back to raw mode after restore_terminal (after a stop and continue).
void reenter_raw_mode();

// True while raw mode is in force.
bool terminal_is_raw();

// Discards keys typed ahead on the saved terminal.
void discard_typeahead();

}  // namespace moontrack
