// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/signals.h"

#include <unistd.h>

namespace moontrack::sys {

// Wraps sigaction and sigprocmask so that signal sets can be passed and returned by value. Both
// ways of installing a handler end in install_handler, and the ignore and default dispositions
// share set_disposition. The mask returned by block_signals can be handed to set_signal_mask to
// restore the earlier state.
SignalSet signal_set(std::initializer_list<int> signals) {
  SignalSet s;
  sigemptyset(&s.set);
  for (const int signal_number : signals) sigaddset(&s.set, signal_number);
  return s;
}

SignalSet without(SignalSet from, int signal_number) {
  sigdelset(&from.set, signal_number);
  return from;
}

void install_handler(int signal_number, SignalHandler handler, const SignalSet& held,
                     Waits waits) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = held.set;
  action.sa_flags = waits == Waits::restarted ? SA_RESTART : 0;
  sigaction(signal_number, &action, nullptr);
}

bool install_handler_unless_ignored(int signal_number, SignalHandler handler,
                                    const SignalSet& held, Waits waits) {
  struct sigaction inherited {};
  // A null new action makes this a pure query. If the query itself fails, the handler is still
  // installed.
  if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
    return false;
  }
  install_handler(signal_number, handler, held, waits);
  return true;
}

namespace {

void set_disposition(int signal_number, void (*disposition)(int)) {
  struct sigaction action {};
  action.sa_handler = disposition;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void ignore_signal(int signal_number) { set_disposition(signal_number, SIG_IGN); }

void default_action(int signal_number) { set_disposition(signal_number, SIG_DFL); }

SignalSet block_signals(const SignalSet& signals) {
  SignalSet before;
  sigprocmask(SIG_BLOCK, &signals.set, &before.set);
  return before;
}

void unblock_signals(const SignalSet& signals) {
  sigprocmask(SIG_UNBLOCK, &signals.set, nullptr);
}

void set_signal_mask(const SignalSet& mask) { sigprocmask(SIG_SETMASK, &mask.set, nullptr); }

void raise_signal(int signal_number) { raise(signal_number); }

void end_by_signal(int signal_number) {
  // The default must be in place before the raise, or the handler would run instead. If the signal
  // is blocked, the raise leaves it pending and the unblocking delivers it. _exit is reached only
  // if the process survives, giving 143 for signal 15.
  default_action(signal_number);
  raise(signal_number);
  unblock_signals(signal_set({signal_number}));
  _exit(128 + signal_number);
}

}  // namespace moontrack::sys
