// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/process_signals.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

#include "numeric/program_line.h"
#include "printer/printer_stream.h"
#include "terminal/terminal.h"

namespace moontrack {

volatile std::sig_atomic_t break_signal_arrived = 0;

namespace {

// Written before the handlers can look at them.
const int* watched_printer_fd = nullptr;
int input_fd = -1;
int flags_before = 0;                             // file status flags before the run
pid_t owner_before = 0;                           // SIGIO owner before the run
volatile std::sig_atomic_t input_signals_on = 0;  // from start_input_signals to stop_input_signals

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

void on_input(int) { operator_keys_arrived = 1; }

void on_break(int) {
  break_signal_arrived = 1;
  operator_keys_arrived = 1;
}

void on_termination(int signal_number) {
  cancel_printer_at_signal();
  if (watched_printer_fd != nullptr && *watched_printer_fd >= 0) close(*watched_printer_fd);
  stop_input_signals();
  restore_terminal_at_signal();
  // The disposition goes back to the default and the signal, blocked while
  // this handler runs, is let through: the process ends as the signal asks,
  // so a parent sees that it was terminated.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

void on_stop(int) {
  const int saved_errno = errno;
  if (input_signals_on != 0) give_input_flags_back();
  suspend_terminal();
  raise(SIGSTOP);
  // Continued: on_continue has taken the terminal back.
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  resume_terminal();
  if (input_signals_on != 0) ask_for_input_signals();
  // Keys typed while the process was stopped raised no SIGIO.
  operator_keys_arrived = 1;
  errno = saved_errno;
}

// How a handler meets a system call that is waiting when its signal comes.
enum class Waits : unsigned char {
  interrupted,  // the call fails with EINTR, so a read or write that waits on
                // a pipe, a terminal or a device looks at the keys at once
  restarted,    // the call goes on waiting (SA_RESTART)
};

void install(int signal_number, void (*handler)(int), const sigset_t& mask, Waits waits) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = waits == Waits::restarted ? SA_RESTART : 0;
  sigaction(signal_number, &action, nullptr);
}

// A signal that the parent set to be ignored stays ignored: nohup's SIGHUP,
// and SIGINT and SIGQUIT in a background job of a shell without job control.
void install_unless_ignored(int signal_number, void (*handler)(int), const sigset_t& mask,
                            Waits waits) {
  struct sigaction inherited {};
  if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
    return;
  }
  install(signal_number, handler, mask, waits);
}

}  // namespace

void install_process_signals(const int* printer_fd) {
  watched_printer_fd = printer_fd;

  // The ends run with every other signal of the run held back, so that no
  // handler sees the terminal half restored.
  sigset_t all_run_signals;
  sigemptyset(&all_run_signals);
  for (int s : {SIGIO, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT}) {
    sigaddset(&all_run_signals, s);
  }
  sigset_t none;
  sigemptyset(&none);
  // A stop must let SIGCONT through, or the process could not take the
  // terminal back before its handler returns.
  sigset_t stop_mask = all_run_signals;
  sigdelset(&stop_mask, SIGCONT);

  install(SIGIO, on_input, none, Waits::interrupted);
  install_unless_ignored(SIGINT, on_break, none, Waits::interrupted);
  install_unless_ignored(SIGQUIT, on_break, none, Waits::interrupted);
  install_unless_ignored(SIGTERM, on_termination, all_run_signals, Waits::restarted);
  install_unless_ignored(SIGHUP, on_termination, all_run_signals, Waits::restarted);
  install(SIGTSTP, on_stop, stop_mask, Waits::restarted);
  install(SIGCONT, on_continue, none, Waits::restarted);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void end_by_broken_pipe() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGPIPE, &default_action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(SIGPIPE);
  _exit(128 + SIGPIPE);  // not reached
}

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

BreakSignalHold::BreakSignalHold() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGQUIT);
  sigaddset(&held, SIGIO);
  sigprocmask(SIG_BLOCK, &held, &before);
  during_wait = before;
  sigdelset(&during_wait, SIGINT);
  sigdelset(&during_wait, SIGQUIT);
  sigdelset(&during_wait, SIGIO);
}

BreakSignalHold::~BreakSignalHold() { sigprocmask(SIG_SETMASK, &before, nullptr); }

}  // namespace moontrack
