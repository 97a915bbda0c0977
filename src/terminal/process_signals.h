// SPDX-License-Identifier: GPL-3.0-or-later
// The signals of the table program's process during a run.
//
//   SIGIO            the terminal has input: raise the keys flag
//   SIGINT, SIGQUIT  the break: raise break_signal_arrived and the keys flag
//   SIGTERM, SIGHUP  run the termination hook (the program's own devices),
//                    give the terminal and its file flags back, then end by
//                    the same signal with its default action
//   SIGTSTP          give the terminal and its file flags back, then stop
//   SIGCONT          raw mode and input signals again, and look at the keys
//   SIGPIPE          ignored: a closed standard output ends the run through
//                    its termination steps, which then end the process by
//                    SIGPIPE (end_by_broken_pipe)
//   SIGWINCH         left at its default (ignored): it interrupts nothing
//
// SIGIO, SIGINT and SIGQUIT interrupt a system call that waits (EINTR): every
// read and write of the console and the printer that can wait goes back to
// the keys then, so a break is carried out while input or output is stalled.
// SIGHUP, SIGINT, SIGQUIT and SIGTERM keep an "ignore" inherited from the
// parent. Every handler keeps errno and uses async-signal-safe calls only.
#pragma once

#include <csignal>

#include "sys/signals.h"

namespace moontrack {

// A break signal (SIGINT or SIGQUIT) arrived and has not been acted on yet.
extern volatile std::sig_atomic_t break_signal_arrived;

// What the program above the terminal gives the handlers.
struct ProcessSignalHooks {
  // Raised (set to 1) whenever keys or a break may be waiting; the program
  // looks at it between its steps.
  volatile std::sig_atomic_t* keys_arrived = nullptr;
  // Run first by SIGTERM and SIGHUP, to end the program's devices before the
  // process ends; async-signal-safe. May be null.
  void (*at_termination)() = nullptr;
};

// Installs the handlers above.
void install_process_signals(const ProcessSignalHooks& hooks);

// Asks for SIGIO whenever terminal `fd` has input: this process becomes the
// owner of the open file and O_ASYNC is set on it. The owner and flags before
// are kept for stop_input_signals. O_NONBLOCK is never touched: the file
// status flags are shared with the shell that started the program.
void start_input_signals(int fd);

// Holds SIGINT, SIGQUIT and SIGIO back for as long as it lives, so that a
// flag can be looked at and a wait started without missing a signal that
// arrives in between: wait with sys::wait_ready(..., &hold.during_wait),
// which lets them through only while it waits. The mask before is restored
// at the end.
struct BreakSignalHold {
  sys::SignalSet before;       // the mask when the hold began
  sys::SignalSet during_wait;  // `before` with the three signals let through
  BreakSignalHold();
  ~BreakSignalHold();
  BreakSignalHold(const BreakSignalHold&) = delete;
  BreakSignalHold& operator=(const BreakSignalHold&) = delete;
};

// Ends the process by SIGPIPE with its default action, as a write to a pipe
// without a reader ends a program that does not ignore it. Does not return.
[[noreturn]] void end_by_broken_pipe();

// Gives the owner and the O_ASYNC flag back as they were, for good.
// Async-signal-safe; safe to call more than once.
void stop_input_signals();

}  // namespace moontrack
