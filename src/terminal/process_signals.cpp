// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/process_signals.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "terminal/terminal.h"

namespace moontrack {

volatile std::sig_atomic_t break_signal_arrived = 0;

namespace {

// Written before the handlers can look at them.
ProcessSignalHooks hooks;
volatile std::sig_atomic_t no_keys_flag = 0;      // raised when no flag was given
int input_fd = -1;
int flags_before = 0;                             // file status flags before the run
pid_t owner_before = 0;                           // SIGIO owner before the run
volatile std::sig_atomic_t input_signals_on = 0;  // from start_input_signals to stop_input_signals

void raise_keys_flag() { *hooks.keys_arrived = 1; }

void ask_for_input_signals() {
  fcntl(input_fd, F_SETOWN, getpid());
  const int flags = fcntl(input_fd, F_GETFL);
  if (flags >= 0) fcntl(input_fd, F_SETFL, flags | O_ASYNC);
}

// The flags are read again rather than written from a copy: another holder
// of the same open file may have changed them meanwhile.
void give_input_flags_back() {
  const int flags = fcntl(input_fd, F_GETFL);
  if (flags >= 0) fcntl(input_fd, F_SETFL, (flags & ~O_ASYNC) | (flags_before & O_ASYNC));
  fcntl(input_fd, F_SETOWN, owner_before);
}

void on_input(int) { raise_keys_flag(); }

void on_break(int) {
  break_signal_arrived = 1;
  raise_keys_flag();
}

void on_termination(int signal_number) {
  if (hooks.at_termination != nullptr) hooks.at_termination();
  stop_input_signals();
  restore_terminal_at_signal();
  // The signal, blocked while this handler runs, is let through with its
  // default action: the process ends as the signal asks, so a parent sees
  // that it was terminated.
  sys::end_by_signal(signal_number);
}

void on_stop(int) {
  const int saved_errno = errno;
  if (input_signals_on != 0) give_input_flags_back();
  suspend_terminal();
  sys::raise_signal(SIGSTOP);
  // Continued: on_continue has taken the terminal back.
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  resume_terminal();
  if (input_signals_on != 0) ask_for_input_signals();
  // Keys typed while the process was stopped raised no SIGIO.
  raise_keys_flag();
  errno = saved_errno;
}

}  // namespace

void install_process_signals(const ProcessSignalHooks& given) {
  hooks = given;
  if (hooks.keys_arrived == nullptr) hooks.keys_arrived = &no_keys_flag;

  using sys::Waits;
  // The ends run with every other signal of the run held back, so that no
  // handler sees the terminal half restored.
  const sys::SignalSet all_run_signals =
      sys::signal_set({SIGIO, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT});
  const sys::SignalSet none = sys::signal_set({});
  // A stop must let SIGCONT through, or the process could not take the
  // terminal back before its handler returns.
  const sys::SignalSet stop_mask = sys::without(all_run_signals, SIGCONT);

  // A read or write that waits is interrupted by the keys and the break, so
  // that it looks at them at once; the ends and the stops let it go on.
  sys::install_handler(SIGIO, on_input, none, Waits::interrupted);
  sys::install_handler_unless_ignored(SIGINT, on_break, none, Waits::interrupted);
  sys::install_handler_unless_ignored(SIGQUIT, on_break, none, Waits::interrupted);
  sys::install_handler_unless_ignored(SIGTERM, on_termination, all_run_signals, Waits::restarted);
  sys::install_handler_unless_ignored(SIGHUP, on_termination, all_run_signals, Waits::restarted);
  sys::install_handler(SIGTSTP, on_stop, stop_mask, Waits::restarted);
  sys::install_handler(SIGCONT, on_continue, none, Waits::restarted);
  sys::ignore_signal(SIGPIPE);
}

void end_by_broken_pipe() { sys::end_by_signal(SIGPIPE); }

void start_input_signals(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return;
  input_fd = fd;
  flags_before = flags;
  owner_before = fcntl(fd, F_GETOWN);
  input_signals_on = 1;
  ask_for_input_signals();
}

void stop_input_signals() {
  if (input_signals_on == 0) return;
  input_signals_on = 0;
  give_input_flags_back();
}

BreakSignalHold::BreakSignalHold()
    : before(sys::block_signals(sys::signal_set({SIGINT, SIGQUIT, SIGIO}))),
      during_wait(sys::without(sys::without(sys::without(before, SIGINT), SIGQUIT), SIGIO)) {}

BreakSignalHold::~BreakSignalHold() { sys::set_signal_mask(before); }

}  // namespace moontrack
