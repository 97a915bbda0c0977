// SPDX-License-Identifier: GPL-3.0-or-later
// The signals of a program that shows a screen, or writes lines, until it is
// asked to end (the live program):
//
//   SIGINT, SIGQUIT, SIGTERM, SIGHUP  note the signal; the program's loop
//                    ends at its next wake-up and cleans up first. Blocked
//                    outside the waits (wait with the mask given back), so
//                    one that comes between a look at the flag and a wait is
//                    not missed. An "ignore" inherited from the parent stays
//                    (nohup's SIGHUP).
//   SIGTSTP          give the terminal back, stop by the default action
//                    (the shell reports a stop from the keyboard), then take
//                    the terminal again and ask for a redraw
//   SIGCONT          take the terminal again and ask for a redraw
//   SIGWINCH         ask for a redraw (the terminal's size changed)
//
// The handlers interrupt a wait (EINTR), so the loop sees their flags at once.
#pragma once

#include "sys/signals.h"

namespace moontrack {

// Installs the handlers above and blocks the four end signals.
// Returns: the mask to wait with, which lets the end signals through.
sys::SignalSet install_screen_signals();

// Returns: the signal that asked the run to end, or 0.
int end_signal_arrived();

// Returns: how many end signals have come (a second one cuts short what
// the end does, parking the rotator).
int end_signals_received();

// Returns: whether a redraw of the whole screen was asked for since the
// last call (the terminal was handed back and taken again, or resized).
bool take_redraw_request();

// Returns: whether a redraw is waiting, leaving the request in place.
bool redraw_requested();

// Ends the process by the end signal that came, with its default action, as
// the shell expects of a program killed by it: SIGTERM, SIGHUP and SIGINT.
// Returns without anything done after SIGQUIT (a normal end, without a core
// dump) or when no end signal came.
void end_by_end_signal();

}  // namespace moontrack
