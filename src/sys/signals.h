// SPDX-License-Identifier: GPL-3.0-or-later
// Signal dispositions and masks: the one place where both programs install
// their handlers, so that both keep the rule of an "ignore" inherited from
// the parent (nohup's SIGHUP, SIGINT and SIGQUIT in a background job of a
// shell without job control). The signal numbers are those of <csignal>.
// Every function here is async-signal-safe, so handlers may call them.
#pragma once

#include <csignal>
#include <initializer_list>

namespace moontrack::sys {

// A set of signals, for the signals held while a handler runs and for the
// process's mask.
struct SignalSet {
  sigset_t set;
};

// Given: signal numbers. Returns: the set of exactly those signals.
SignalSet signal_set(std::initializer_list<int> signals);

// Given: a set and a signal. Returns: the set without that signal.
SignalSet without(SignalSet from, int signal_number);

// How a handler meets a system call that is waiting when its signal comes.
enum class Waits : unsigned char {
  interrupted,  // the call fails with EINTR, so the caller can look at a flag
  restarted,    // the call goes on waiting (SA_RESTART)
};

using SignalHandler = void (*)(int);

// Given: a signal, its handler, the signals held while the handler runs and
//        how a waiting call meets the signal.
// Installs the handler whatever the disposition was before.
void install_handler(int signal_number, SignalHandler handler, const SignalSet& held,
                     Waits waits);

// Given: as install_handler.
// Returns: true when the handler is installed; false when the parent left
//          the signal ignored, which it then stays.
// Notes: 1. For the signals that end a run (SIGHUP, SIGINT, SIGQUIT, SIGTERM):
//           `nohup` and a shell's background job ask for them to be ignored.
bool install_handler_unless_ignored(int signal_number, SignalHandler handler,
                                    const SignalSet& held, Waits waits);

// Given: a signal. Sets its disposition to "ignore".
void ignore_signal(int signal_number);

// Given: a signal. Sets its disposition back to its default action.
void default_action(int signal_number);

// Given: signals to hold back. Adds them to the mask.
// Returns: the mask before.
SignalSet block_signals(const SignalSet& signals);

// Given: signals. Takes them out of the mask; one pending is delivered now.
void unblock_signals(const SignalSet& signals);

// Given: a mask. Makes it the mask, as it is.
void set_signal_mask(const SignalSet& mask);

// Given: a signal. Sends it to the calling thread.
void raise_signal(int signal_number);

// Given: a signal whose default action ends the process.
// Ends the process by that signal with its default action, so that the
// parent sees the process terminated by it: the disposition goes back to the
// default, the signal is raised and let through (it may be held, as it is
// inside its own handler).
// Notes: 1. Does not return; should the signal not end the process, it
//           exits with status 128 + the signal's number.
[[noreturn]] void end_by_signal(int signal_number);

}  // namespace moontrack::sys
